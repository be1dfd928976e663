// init, passwd: the book itself.
#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/command_set.h"
#include "cli/terminal.h"
#include "core/book_options.h"
#include "core/book_password.h"
#include "exchange/kdbx_sync_state.h"
#include "platform/text_codec.h"

namespace cli {

namespace {

// No reason is printed here on failure: create() has already told it on standard error, so only
// the exit status is left to give.
int Init(Context& context) {
    auto session = context.session();
    if (!session->create()) return ExitFailure;
    context.print("Made a new book at " + session->path() + "\n");
    return ExitDone;
}

// The new password: the next line of standard input, or typed twice on the terminal.
std::optional<core::SecureText> NewPassword(Context& context, int& status) {
    // Stays ExitFailure even when a password is returned, so the caller may use status only when
    // it gets none.
    status = ExitFailure;
    if (context.global.passwordStdin) {
        std::optional<core::SecureText> line = ReadSecretLine(stdin);
        if (!line || line->empty()) {
            context.fail("standard input gave no new password (the line after the book's password, when it has one)");
            return std::nullopt;
        }
        return line;
    }
    std::optional<core::SecureText> typed = ReadSecretFromTerminal("New book password: ");
    if (!typed) {
        context.fail("no terminal to type the new password on; give it on standard input with --password-stdin");
        return std::nullopt;
    }
    if (typed->empty()) {
        context.fail("an empty password sets none; the book is unchanged");
        return std::nullopt;
    }
    std::optional<core::SecureText> again = ReadSecretFromTerminal("The new password again: ");
    // Input that ends before the second entry counts as a mismatch, so a half-finished change
    // never goes through.
    if (!again || !again->equals(*typed)) {
        context.fail("the two passwords differ; the book is unchanged");
        return std::nullopt;
    }
    return typed;
}

// Puts the book's password in force as the Options dialog does, then saves the options
// and the book, encrypted or only scrambled.
int SaveWithPassword(Context& context, BookSession& session, bool required) {
    // Both settings must be in place before anything is written: SaveOptions stores the check
    // state, and session.save() hands this same password state to the book's Save. The options go
    // first, so a failure there returns before the book's file is touched.
    core::BookPassword().PasswordRequired = required;
    core::CurrentOptions().PasswordCheckState = required ? 1 : 0;
    const platform::FileOutcome options = core::SaveOptions();
    if (options.failed()) return context.fail(platform::Describe(options) + "; the book is unchanged");
    return session.save() ? ExitDone : ExitFailure;
}

int Passwd(Context& context, bool remove) {
    auto session = context.session();
    // Opening for a change reads the current password and takes the lock before NewPassword runs.
    // With --password-stdin this order makes the first line the current password and the next one
    // the new; a book without a password leaves the first line for the new one.
    if (!session->open(true)) return ExitFailure;
    core::BookPasswordState& password = core::BookPassword();
    // Taken before the key is touched, because the closing message still needs to know whether
    // there was a password.
    const bool had = password.PasswordRequired && core::HasBookPassword();
    if (remove) {
        if (!had) return context.fail("the book has no password");
        password.Key.reset();
        password.PasswordVerifier.reset();
        if (int status = SaveWithPassword(context, *session, false); status != ExitDone) return status;
        context.print("Removed the book's password; its records are only scrambled now\n");
        return ExitDone;
    }
    int status = ExitDone;
    std::optional<core::SecureText> typed = NewPassword(context, status);
    if (!typed) return status;
    // Exactly the maximum is accepted. Checking before the key is moved away means this return has
    // nothing to restore.
    if (platform::CharacterCount(typed->view()) > core::MaxPasswordCharacters) {
        return context.fail("a book password has at most " + std::to_string(core::MaxPasswordCharacters) +
                            " characters; the book is unchanged");
    }
    // The current password was checked when the book was opened. The key it made stays
    // at hand for the backup written under it.
    std::optional<core::BookKey> previous;
    if (password.Key) {
        previous.emplace(std::move(*password.Key));
        // Moving the key out leaves the optional still holding a moved-from key, so it is emptied
        // explicitly. When there was no key, previous stays empty and EncryptBackup gets a null
        // pointer.
        password.Key.reset();
    }
    const core::SecureText confirmation(typed->view());
    // The second call runs only when the first succeeds; if either fails, the old key is put back,
    // or its absence.
    if (!core::CheckPasswordChange(core::SecureText(), *typed, confirmation, true) ||
        !core::ApplyPendingPassword({})) {
        password.Key = std::move(previous);
        return context.fail("the password was not set; the book is unchanged");
    }
    if (int saved = SaveWithPassword(context, *session, true); saved != ExitDone) return saved;
    // No earlier password opens the backup either.
    const platform::FileOutcome backup = session->book().EncryptBackup(password, previous ? &*previous : nullptr);
    // The book is already saved under the new password by now, so this message and the next do not
    // say it is unchanged.
    if (backup.failed()) {
        return context.fail("the backup could not be written under the new password: " +
                            platform::ReasonText(backup.error));
    }
    if (!exchange::ForgetKdbxSyncState(session->path())) {
        return context.fail("could not remove " + exchange::KdbxSyncStatePath(session->path()) + ": " +
                            std::strerror(errno));
    }
    context.print(had ? "Changed the book's password\n" : "The book has a password now; it is encrypted\n");
    return ExitDone;
}

}  // namespace

void AddBookCommands(CommandSet& commands) {
    commands.add("init", "make a new empty book (its new folders readable by you alone)",
                 [](Context& c) { return Init(c); });
    // Shared because parsing and the run both happen after this function returns: CLI11 writes the
    // flag while parsing, and the stored lambda, which holds its own reference, reads it when run.
    auto remove = std::make_shared<bool>(false);
    CLI::App* passwd = commands.add("passwd", "give the book a password, change it or remove it",
                                    [remove](Context& c) { return Passwd(c, *remove); });
    SetFooter(*passwd,
        "On a terminal the current password is asked first (when the book has one), then the new one twice.\n"
        "With --password-stdin: the current password on the first line (when the book has one), the new one\n"
        "on the next. The book is then encrypted, as by the password in the Options dialog.");
    passwd->add_flag("--remove", *remove, "remove the password: the records are then only scrambled");
}

}  // namespace cli
