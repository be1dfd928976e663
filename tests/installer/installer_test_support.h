#pragma once
// What the installer's tests share: a fresh home with its XDG folders for the drive
// letters and the desktop menu, a distribution folder, hand-made compressed files,
// and a recorder of message boxes and beeps.
#include <filesystem>
#include <string>
#include <vector>

#include "installer/beep.h"
#include "platform/message_box.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace installer_testing {

using testing_support::ScopedEnvironment;

// C: is `home`; the desktop menu goes below home/.local/share and home/.config;
// the distribution disk is `disk`.
class InstallerWorld {
public:
    InstallerWorld()
        : home_("HOME", root_.file("home")),
          data_("XDG_DATA_HOME", root_.file("home/.local/share")),
          config_("XDG_CONFIG_HOME", root_.file("home/.config")) {
        std::filesystem::create_directories(root_.file("home/.local/share"));
        std::filesystem::create_directories(root_.file("disk"));
    }

    std::string home(const std::string& relative = {}) const {
        return root_.file("home") + (relative.empty() ? "" : "/" + relative);
    }
    std::string disk(const std::string& relative = {}) const {
        return root_.file("disk") + (relative.empty() ? "" : "/" + relative);
    }
    std::string dataHome() const { return home(".local/share"); }
    std::string configHome() const { return home(".config"); }
    std::string outside(const std::string& relative) const { return root_.file(relative); }

    // Drive `letter` ("d") becomes the folder `relative` below the test's root.
    void addDrive(char letter, const std::string& relative) const {
        std::filesystem::create_directories(root_.file(relative));
        std::filesystem::create_directories(dataHome() + "/kivrolen/dosdevices");
        std::filesystem::create_directory_symlink(root_.file(relative),
                                                  dataHome() + "/kivrolen/dosdevices/" + letter + ":");
    }

private:
    testing_support::TempDir root_;
    ScopedEnvironment home_;
    ScopedEnvironment data_;
    ScopedEnvironment config_;
};

inline void WriteText(const std::string& path, const std::string& text) {
    testing_support::WriteFileBytes(path, testing_support::Bytes(text.begin(), text.end()));
}

inline std::string ReadText(const std::string& path) {
    const testing_support::Bytes bytes = testing_support::ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// A file in Microsoft's compressed format holding `content` as literals only: a
// flag byte of eight 1 bits before every eight bytes.
inline std::string Szdd(const std::string& content, char missing) {
    std::string file("SZDD\x88\xF0\x27\x33", 8);
    file.push_back('A');
    file.push_back(missing);
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<char>(content.size() >> shift));
    for (std::size_t i = 0; i < content.size(); i += 8) {
        file.push_back(static_cast<char>(0xFF));
        file += content.substr(i, 8);
    }
    return file;
}

// Records every box (answering from a script, else Ok or Cancel) and every beep.
class MessageRecorder {
public:
    MessageRecorder() = default;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void clear() {
        messages.clear();
        sunk = 0;
    }
    // A sink that records as the boxes do and counts what came through it.
    platform::MessageSink sink() {
        return [this](const platform::Message& message) {
            ++sunk;
            return record(message);
        };
    }

    std::vector<platform::Message> messages;
    std::vector<platform::MessageResult> answers;
    std::vector<installer::Sound> sounds;
    std::size_t sunk = 0;

private:
    platform::MessageResult record(const platform::Message& message) {
        messages.push_back(message);
        if (!answers.empty()) {
            platform::MessageResult answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return message.buttons == platform::MessageButtons::Ok ? platform::MessageResult::Ok
                                                               : platform::MessageResult::Cancel;
    }

    platform::ScopedMessagePresenter presenter_{[this](const platform::Message& message) { return record(message); }};
    installer::ScopedSoundPlayer player_{[this](installer::Sound sound) { sounds.push_back(sound); }};
};

}  // namespace installer_testing
