// kivrolen-cli on a book with a password: nothing of a record readable in any file it
// leaves, no core file, and files only the user can read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raised_limit.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_in_files.h"
#include "tests/support/book_outcomes.h"

extern char** environ;

namespace {

constexpr const char* Password = "Cli Secret";

class SealedCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::RegisterCoreStoredTypes();
        core::CardFile book(true, false, 1);
        book.SetSerialTieBreak(true);
        book.FileName = folder_.file("DATA.dat");
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = {"24/01/31", "Mail", "", "", "ann", "pw1", "", "", "", ""};
        book.Insert(record);
        core::BookPassword().Key = core::BookKey::Make(core::SecureText(Password), 1, 8192);
        core::BookPassword().PasswordRequired = true;
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }

    // Starts the program in the book's folder, standard input from `input` (a path, or
    // else the descriptor `inputFd`), output and errors in a directory of their own.
    pid_t Spawn(const std::vector<std::string>& args, const std::string& input, int inputFd = -1, int closed = -1) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (inputFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
            posix_spawn_file_actions_addclose(&actions, closed);
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions, 1, io_.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, io_.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        std::vector<std::string> words = {KIV_CLI, "--book", folder_.file("DATA.dat")};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, KIV_CLI, &actions, &attributes, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return pid;
    }
    int Run(const std::vector<std::string>& args) {
        std::ofstream(io_.file("in")) << Password << "\n";
        const pid_t pid = Spawn(args, io_.file("in"));
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Err() const {
        std::ifstream in(io_.file("err"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing_support::TempDir folder_;  // the book's folder
    testing_support::TempDir io_;      // standard input and output, the runtime directory
    testing_support::ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", io_.path()};
};

// The records added through the program: every file of the folder and of the settings
// directory, in every encoding and under every one-byte XOR, holds none of their texts.
TEST_F(SealedCliTest, NothingOfARecordIsReadableInTheFolder) {
    const std::vector<std::string> texts = {"Zanzibar Platinum", "Quokka Holdings", "Marmalade Cipher Notes",
                                            "Obsidian Harbour"};
    ASSERT_EQ(Run({"--password-stdin", "add", "--destination", texts[3], "--type", texts[0], "--category", texts[1],
                   "--notes", texts[2], "--date", "02/01/24"}),
              0)
        << Err();
    ASSERT_EQ(Run({"--password-stdin", "add", "--destination", "Second", "--type", texts[0], "--date", "03/01/24"}), 0)
        << Err();
    ASSERT_TRUE(std::filesystem::exists(folder_.file("LIST1.cmb")));
    const char* config = getenv("XDG_CONFIG_HOME");
    std::vector<std::string> searched = {folder_.path()};
    if (config != nullptr && std::filesystem::exists(config)) searched.emplace_back(config);
    for (const std::string& text : texts) {
        EXPECT_EQ(testing_support::FilesHoldingText(searched, text), std::vector<std::string>{}) << text;
    }
    // Every file it made is the user's alone.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        const auto permissions = entry.status().permissions();
        EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << entry.path();
    }
}

// After a password change neither the book nor its backup opens with the old password.
TEST_F(SealedCliTest, APasswordChangeWritesTheBackupUnderTheNewPassword) {
    // A change first, so that the backup holds the book under the old password.
    ASSERT_EQ(Run({"--password-stdin", "add", "--destination", "Obsidian Harbour", "--date", "02/01/24"}), 0) << Err();
    std::ofstream(io_.file("in")) << Password << "\nBrand New\n";
    const pid_t pid = Spawn({"--password-stdin", "passwd"}, io_.file("in"));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Err();
    auto opens = [&](const char* name, const char* password) {
        const core::ScopedPasswordEntry entry([password]() { return std::optional<core::SecureText>(core::SecureText(password)); });
        core::CardFile book(true, false, 1);
        book.FileName = folder_.file(name);
        return book.Load([](const platform::Message&) { return platform::MessageResult::Ok; }).value ==
               core::LoadResult::Loaded;
    };
    ASSERT_TRUE(std::filesystem::exists(folder_.file("DATA.$$$")));
    EXPECT_TRUE(opens("DATA.dat", "Brand New"));
    EXPECT_TRUE(opens("DATA.$$$", "Brand New"));
    EXPECT_FALSE(opens("DATA.dat", Password));
    EXPECT_FALSE(opens("DATA.$$$", Password));
}

// Started with no limit on core files, the program still dumps none when it is killed
// while it waits for the book password, and its umask is 077.
TEST_F(SealedCliTest, DumpsNoCoreAndCreatesFilesForTheUserAlone) {
    // The program waits for its password while the pipe stays open.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int writer = pipeEnds[1];
    pid_t pid = -1;
    {
        const testing_support::RaisedLimit unlimited(RLIMIT_CORE);
        ASSERT_NE(unlimited.current(), 0u) << "the test cannot raise its own core limit";
        pid = Spawn({"--password-stdin", "ls"}, {}, pipeEnds[0], writer);
    }
    close(pipeEnds[0]);
    ASSERT_GT(pid, 0);

    std::string limits, status;
    const std::string proc = "/proc/" + std::to_string(pid);
    for (int wait = 0; wait < 500; ++wait) {
        std::ifstream limitsFile(proc + "/limits"), statusFile(proc + "/status");
        std::stringstream l, s;
        l << limitsFile.rdbuf();
        s << statusFile.rdbuf();
        limits = l.str();
        status = s.str();
        if (status.find("Umask:\t0077") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(status.find("Umask:\t0077"), std::string::npos) << status;
    const std::size_t line = limits.find("Max core file size");
    ASSERT_NE(line, std::string::npos);
    std::istringstream words(limits.substr(line + std::string("Max core file size").size()));
    std::string soft, hard;
    words >> soft >> hard;
    EXPECT_EQ(soft, "0");

    ASSERT_EQ(kill(pid, SIGQUIT), 0);
    int exit = 0;
    ASSERT_EQ(waitpid(pid, &exit, 0), pid);
    close(writer);
    ASSERT_TRUE(WIFSIGNALED(exit));
    EXPECT_EQ(WTERMSIG(exit), SIGQUIT);
    EXPECT_FALSE(WCOREDUMP(exit));
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        EXPECT_EQ(entry.path().filename().string().rfind("core", 0), std::string::npos) << entry.path();
    }
}

}  // namespace
