#include "cli/book_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "cli/terminal.h"
#include "core/book_options.h"
#include "entry_aids/pick_list.h"
#include "program/book_start.h"

namespace cli {

namespace {

// A box's text on one line: its line breaks become spaces.
std::string OneLine(std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

}  // namespace

std::string DefaultBookPath() {
    std::error_code error;
    return (std::filesystem::current_path(error) / "DATA.dat").string();
}

BookSession::BookSession(std::string bookPath, bool passwordStdin, std::FILE* err)
    : passwordStdin_(passwordStdin), err_(err) {
    std::error_code error;
    std::filesystem::path path = bookPath.empty() ? DefaultBookPath() : bookPath;
    path_ = std::filesystem::absolute(path, error).lexically_normal().string();
    // A box that logic shows without a sink goes to standard error as well.
    presenter_.emplace([this](const platform::MessageRequest& request) {
        tellBox(request.text);
        return platform::SafeAnswer(request.buttons);
    });
    entry_.emplace([this]() -> std::optional<core::SecureText> {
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
    });
}

BookSession::~BookSession() = default;

void BookSession::tell(const std::string& text) {
    std::fputs(("kivrolen-cli: " + text + "\n").c_str(), err_);
    std::fflush(err_);
}

void BookSession::tellBox(const std::string& text) {
    // Once told that no password was given, "Incorrect PASSWORD!" would only mislead.
    if (noPasswordTold_ && text.rfind("Incorrect PASSWORD!", 0) == 0) return;
    tell(OneLine(text));
}

bool BookSession::open(bool forChange) {
    if (forChange) {
        lock_.emplace("kivrolen");
        if (!lock_->first()) {
            tell("the book is open in Kivrolen; close Kivrolen to change it");
            return false;
        }
    }
    struct stat info {};
    const bool exists = ::stat(path_.c_str(), &info) == 0;
    if (!exists && !forChange) {
        tell("there is no book at " + path_);
        return false;
    }
    if (exists && (!S_ISREG(info.st_mode) || ::access(path_.c_str(), R_OK) != 0)) {
        tell("cannot read the book at " + path_);
        return false;
    }
    // The side files are the ones beside the book.
    const std::string directory = std::filesystem::path(path_).parent_path().string();
    if (::chdir(directory.c_str()) != 0) {
        tell("cannot enter the directory " + directory);
        return false;
    }
    tellFailure(core::LoadOptions());
    program::StartedBook started = program::StartBook(path_, teller());
    for (const platform::FileOutcome& outcome : started.pickLists) tellFailure(outcome);
    book_ = std::move(started.book);
    if (started.result != core::LoadResult::Loaded && !(started.result == core::LoadResult::NewBook && !exists)) {
        tell("the book at " + path_ + " was not opened");
        return false;
    }
    return true;
}

bool BookSession::save() {
    const entry_aids::PickListOutcomes lists = entry_aids::SavePickLists();
    // The book is what matters most: it is written even when a list is not.
    const bool bookSaved = book_->Save(teller());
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

core::BookMessageSink BookSession::teller() {
    return [this](const platform::Message& message, core::BoxOwner) { tellBox(message.text); };
}

}  // namespace cli
