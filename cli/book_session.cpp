#include "cli/book_session.h"

#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>
#include <system_error>
#include <utility>

#include "cli/terminal.h"
#include "core/book_options.h"
#include "core/record_stream.h"
#include "entry_aids/pick_list.h"
#include "program/book_start.h"
#include "program/side_files.h"

namespace cli {

namespace {

// A box's text on one line: its line breaks become spaces.
std::string OneLine(std::string text) {
    // Dropping the "\r" of each pair leaves one break to turn into a space: "a\r\nb" becomes "a
    // b", not "a  b".
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

}  // namespace

std::string DefaultBookPath() {
    const char* directory = std::getenv("KIVROLEN_BOOK_DIR");
    if (directory != nullptr && *directory != '\0') return (std::filesystem::path(directory) / "DATA.dat").string();
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : "/";
    }
    return (std::filesystem::path(home) / "Kivrolen" / "DATA.dat").string();
}

BookSession::BookSession(std::string bookPath, bool passwordStdin, std::FILE* err,
                         std::vector<std::unique_ptr<core::CardFile>>& finished)
    : defaultPath_(bookPath.empty()), passwordStdin_(passwordStdin), err_(err), finished_(finished) {
    std::error_code error;
    std::filesystem::path path = bookPath.empty() ? DefaultBookPath() : bookPath;
    path_ = std::filesystem::absolute(path, error).lexically_normal().string();
    // A box that logic shows without a sink goes to standard error as well.
    presenter_.emplace([this](const platform::Message& message) {
        tellBox(message.text);
        return platform::SafeAnswer(message.buttons);
    });
    entry_.emplace([this]() -> std::optional<core::SecureText> {
        if (quiet_) return std::nullopt;
        if (askedFirst_) return std::exchange(askedFirst_, std::nullopt);
        return askPassword();
    });
}

std::optional<core::SecureText> BookSession::askPassword() {
    if (passwordStdin_) {
        if (stdinRead_) return std::nullopt;
        stdinRead_ = true;
        std::optional<core::SecureText> line = ReadSecretLine(stdin);
        if (line && !line->empty()) return line;
        noPasswordTold_ = true;
        tell("the book has a password, and standard input gave none");
        return std::nullopt;
    }
    std::optional<core::SecureText> typed = ReadSecretFromTerminal("Book password: ");
    if (!typed && !noPasswordTold_) {
        noPasswordTold_ = true;
        tell("the book has a password: type it on a terminal, or give it on standard input with --password-stdin");
    }
    return typed;
}

BookSession::~BookSession() {
    if (book_) finished_.push_back(std::move(book_));
}

void BookSession::tell(const std::string& text) {
    if (quiet_) return;
    std::fputs(("kivrolen-cli: " + text + "\n").c_str(), err_);
    std::fflush(err_);
}

void BookSession::tellBox(const std::string& text) {
    // A book being made is missing on purpose.
    if (creating_ && text.rfind("Cannot open the data file!", 0) == 0) return;
    // Once told that no password was given, "Incorrect PASSWORD!" would only mislead.
    if (noPasswordTold_ && text.rfind("Incorrect PASSWORD!", 0) == 0) return;
    // The boxes' words for a program that can be started again are not a terminal's.
    if (text == "Incorrect PASSWORD!\rTry again.") {
        // Standard input gives one try, the terminal three.
        ++wrongPasswords_;
        tell(passwordStdin_ || wrongPasswords_ >= 3 ? "Incorrect PASSWORD!" : "Incorrect PASSWORD! Try again.");
        return;
    }
    if (text.rfind("Incorrect PASSWORD!\rEXIT", 0) == 0) return;
    tell(OneLine(text));
}

bool BookSession::open(bool forChange) {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        tell("there is no book at " + path_ + "; \"kivrolen-cli" + (defaultPath_ ? "" : " --book " + path_) +
             " init\" makes a new one");
        return false;
    }
    if (!S_ISREG(info.st_mode) || ::access(path_.c_str(), R_OK) != 0) {
        tell("cannot read the book at " + path_);
        return false;
    }
    if (forChange && !lock("change it")) return false;
    return load(true);
}

bool BookSession::readRecordsAlone(const std::function<void(int, const core::RecordView&)>& each) {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path_.c_str(), R_OK) != 0) return false;
    if (defaultPath_) {
        // The word load says about another DATA.dat is left to it.
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error) / "DATA.dat";
        if (!error && std::filesystem::exists(here, error) && !std::filesystem::equivalent(here, path_, error)) {
            return false;
        }
    }
    const std::string directory = std::filesystem::path(path_).parent_path().string();
    if (::chdir(directory.c_str()) != 0 || core::LoadOptions().failed()) return false;
    // A folder whose book had a password asks for it again, as open does.
    if (core::CurrentOptions().PasswordCheckState == 1) return false;
    const entry_aids::PickListOutcomes lists = entry_aids::LoadPickLists();
    for (const platform::FileOutcome& outcome : lists) {
        if (outcome.failed()) return false;
    }
    return !entry_aids::AnyPickListSealed() && core::ForEachRecord(path_, each);
}

bool BookSession::create() {
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0) {
        tell("there is a book at " + path_ + " already");
        return false;
    }
    // The folders made for the book are the user's alone; one already there is left as
    // it is, but ~/Kivrolen.
    const std::filesystem::path directory = std::filesystem::path(path_).parent_path();
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = directory; !at.empty() && ::stat(at.c_str(), &info) != 0; at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.root_path()) break;
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (::mkdir(folder->c_str(), 0700) != 0) {
            tell("cannot make the folder " + folder->string() + ": " + std::strerror(errno));
            return false;
        }
    }
    // As the launcher keeps it: ~/Kivrolen is the user's alone, even when it was there.
    const char* bookDir = std::getenv("KIVROLEN_BOOK_DIR");
    if (defaultPath_ && (bookDir == nullptr || *bookDir == '\0') && ::chmod(directory.c_str(), 0700) != 0) {
        tell("cannot make the folder " + directory.string() + " yours alone: " + std::strerror(errno));
        return false;
    }
    if (!lock("make a book")) return false;
    if (::lstat(path_.c_str(), &info) == 0) {
        tell("there is a book at " + path_ + " already");
        return false;
    }
    creating_ = true;
    return load(false) && save();
}

bool BookSession::load(bool exists) {
    if (defaultPath_) {
        // The book Kivrolen once kept beside the caller is not the one used now: say so.
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error) / "DATA.dat";
        if (!error && std::filesystem::exists(here, error) && !std::filesystem::equivalent(here, path_, error)) {
            tell("the book used is " + path_ + ", not DATA.dat in the current directory (--book DATA.dat uses that one)");
        }
    }
    // The side files are the ones beside the book.
    const std::string directory = std::filesystem::path(path_).parent_path().string();
    if (::chdir(directory.c_str()) != 0) {
        tell("cannot enter the directory " + directory);
        return false;
    }
    tellFailure(core::LoadOptions());
    program::StartedBook started = program::StartBook(path_, teller(), learnPickLists_);
    for (const platform::FileOutcome& outcome : started.pickLists) tellFailure(outcome);
    book_ = std::move(started.book);
    // What the book's file came to was told through teller() as it was read.
    const core::LoadResult result = started.loaded.value;
    if (result != core::LoadResult::Loaded && !(result == core::LoadResult::NewBook && !exists)) {
        tell("the book at " + path_ + " was not opened");
        return false;
    }
    return true;
}

bool BookSession::lock(const std::string& doing) {
    // Nobody waits for a writer while its user types.
    if (core::BookAsksForPassword(path_)) {
        askedFirst_ = askPassword();
        if (!askedFirst_) return false;
    }
    // The longest time a command waits for another one.
    constexpr std::chrono::seconds Wait{10};
    switch (lock_.take(path_, platform::BookWriter::CommandLine, Wait)) {
        case platform::BookLock::Outcome::Held:
            break;
        case platform::BookLock::Outcome::HeldByWindow:
            tell("the book is open in Kivrolen; close Kivrolen to " + doing);
            return false;
        case platform::BookLock::Outcome::HeldByCommandLine:
            tell("another kivrolen-cli command has been changing the book for " + std::to_string(Wait.count()) +
                 " seconds; try again when it has finished");
            return false;
        case platform::BookLock::Outcome::CannotBeMade:
            tell("no lock can be made for the book at " + path_ + " (" + lock_.path() + ": " +
                 std::strerror(lock_.error()) + "); the book was not changed");
            return false;
    }
    program::RemoveLeftoversOfCutSaves(path_);
    return true;
}

bool BookSession::save() {
    const entry_aids::PickListOutcomes lists = entry_aids::SavePickLists();
    // The book is what matters most: it is written even when a list is not.
    const platform::FileOutcome book = book_->Save(core::BookPassword(), teller());
    const bool bookSaved = !book.failed();
    if (!bookSaved) tell("the book could not be saved to " + path_ + ": " + platform::ReasonText(book.error));
    bool listsSaved = true;
    for (const platform::FileOutcome& outcome : lists) {
        if (!outcome.failed()) continue;
        listsSaved = false;
        tell(platform::Describe(outcome) + (bookSaved ? "; the book was saved" : ""));
    }
    return bookSaved && listsSaved;
}

void BookSession::tellFailure(const platform::FileOutcome& outcome) {
    if (outcome.failed()) tell(platform::Describe(outcome));
}

platform::MessageSink BookSession::teller() {
    return [this](const platform::Message& message) {
        tellBox(message.text);
        return platform::SafeAnswer(message.buttons);
    };
}

}  // namespace cli
