// totp, clip: a record's secrets put to use.
#include <chrono>
#include <csignal>
#include <ctime>
#include <memory>
#include <thread>

#include "cli/command_set.h"
#include "cli/desktop_clipboard.h"
#include "cli/record_output.h"
#include "cli/record_pick.h"
#include "cli/totp.h"

namespace cli {

namespace {

struct TotpOptions {
    std::string record;
    bool json = false;
};

// Reads the secret out of the record's Notes and computes a code from it. Once the record is
// found, failures carry its label, so the user knows which one is meant.
int Totp(Context& context, const TotpOptions& options) {
    auto session = context.session();
    int status = ExitDone;
    std::optional<int> index = OpenAtRecord(context, *session, options.record, false, status);
    if (!index) return status;
    const core::CardRecord& record = RecordToRead(*session, *index);
    const std::string name = RecordLabel(*index, record);
    const TotpSource source = TotpFromNotes(record.Field(core::NotesField));
    if (!source.secret) return context.fail(name + ": " + source.problem);
    // The clock is read once, so the code and seconds_left belong to the same period even when a
    // period ends in between.
    const std::time_t now = std::time(nullptr);
    std::optional<std::string> code = TotpCode(*source.secret, now);
    if (!code) return context.fail(name + ": the code could not be computed");
    if (options.json) {
        nlohmann::ordered_json json;
        json["code"] = *code;
        // With a period of 30 and now % 30 at 12 this gives 18; at the start of a period it gives
        // the full 30, so it is never 0. TotpFromNotes refuses periods below 1, so the remainder
        // is defined.
        json["seconds_left"] = source.secret->period - static_cast<int>(now % source.secret->period);
        json["period"] = source.secret->period;
        context.print(JsonDump(json) + "\n");
    } else {
        context.print(*code + "\n");
    }
    return ExitDone;
}

// Set by the signal handler and read by the wait loop; sig_atomic_t is a type a handler may write.
// Nothing sets it back to 0, so a later wait in the same process would end at once.
volatile std::sig_atomic_t Interrupted = 0;

// Only notes the signal: printing or running a clipboard tool does not belong inside a handler, so
// that is left to Clip.
extern "C" void NoteInterrupt(int) {
    Interrupted = 1;
}

// Waits the seconds, or until Ctrl+C or a request to end; false when interrupted.
bool WaitOrInterrupt(int seconds) {
    // The handlers stay installed after the wait, so a second Ctrl+C does not end the program
    // while Clip is still clearing the clipboard.
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (Interrupted == 0 && std::chrono::steady_clock::now() < end) {
        // Short sleeps let the loop see the flag within about 50 ms of a signal.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Interrupted == 0;
}

struct ClipOptions {
    std::string record;
    std::string field = "password1";
    int timeout = 0;  // none given: the window program's setting
};

int Clip(Context& context, const ClipOptions& options) {
    // The field name and the clipboard tool are checked before the book is opened, so a typing
    // error or a missing tool is told first.
    std::optional<int> field = FieldByName(options.field);
    if (!field) return context.usage("there is no field \"" + options.field + "\"");
    std::string problem;
    std::optional<DesktopClipboard> clipboard = DesktopClipboard::Find(problem);
    if (!clipboard) return context.fail(problem);
    auto session = context.session();
    int status = ExitDone;
    std::optional<int> index = OpenAtRecord(context, *session, options.record, false, status);
    if (!index) return status;
    const core::CardRecord& record = RecordToRead(*session, *index);
    const std::string name = RecordLabel(*index, record);
    const std::string& text = record.Field(*field);
    // Refused before put, so that an empty field does not replace what the clipboard holds.
    if (text.empty()) return context.fail(core::FieldName(*field) + " of " + name + " is empty");
    if (!clipboard->put(text, problem)) return context.fail(problem);
    const int seconds = options.timeout > 0 ? options.timeout : ClipboardClearSeconds();
    context.print(core::FieldName(*field) + " of " + name + " is on the clipboard; it is cleared in " +
                  std::to_string(seconds) + " seconds, or at Ctrl+C\n");
    // Flushed before the wait, or the notice could sit in a buffer until the wait is over.
    if (!context.flush()) return ExitFailure;
    // The result is not needed: time run out and interruption both go on to the clearing.
    WaitOrInterrupt(seconds);
    // Something copied meanwhile is the user's: it stays; so does a clipboard emptied
    // meanwhile (no text to read).
    const std::optional<std::string> now = clipboard->read();
    // Compared by content, so the same text copied again elsewhere counts as this command's own
    // and is cleared.
    if (!now || *now != text) {
        context.print("The clipboard changed meanwhile; it is left as it is\n");
        return ExitDone;
    }
    if (!clipboard->clear()) return context.fail("the clipboard could not be cleared: " + clipboard->tool() + " failed");
    context.print("Cleared the clipboard\n");
    return ExitDone;
}

}  // namespace

void AddSecretCommands(CommandSet& commands) {
    {
        auto options = std::make_shared<ClipOptions>();
        CLI::App* clip = commands.add("clip", "put a field of record R on the clipboard, and clear it after a while",
                                      [options](Context& c) { return Clip(c, *options); });
        SetFooter(*clip,
            "Uses wl-copy and wl-paste (package wl-clipboard) on Wayland, xclip (package xclip) on X11, and waits\n"
            "in the foreground; the clipboard is cleared unless something else was copied meanwhile. The hint the\n"
            "window program gives clipboard managers, to keep a password out of their history, cannot be carried.");
        AddRecordOperand(*clip, options->record);
        clip->add_option("--field", options->field, "the field to copy (default password1)")->type_name("FIELD");
        // The range applies to a value given on the command line; 0 therefore means that none was
        // given, and Clip then asks ClipboardClearSeconds.
        clip->add_option("--timeout", options->timeout,
                         "clear it after S seconds (default: the Security setting of the window program, 30 unless "
                         "changed)")
            ->type_name("S")
            ->check(CLI::Range(1, 999));
    }
    auto totpOptions = std::make_shared<TotpOptions>();
    CLI::App* totp = commands.add("totp", "print the current one-time code of record R",
                                  [totpOptions](Context& c) { return Totp(c, *totpOptions); });
    // These line names have to agree with the keys TotpFromNotes looks for, which it compares
    // without regard to case.
    SetFooter(*totp,
        "The secret comes from the record's Notes: a \"TOTP: otpauth://...\", \"otp: otpauth://...\" or\n"
        "\"login_totp: ...\" line (an otpauth URI, a base32 secret or steam://SECRET), or KeePass's\n"
        "\"TimeOtp-Secret-Base32: ...\" line with its TimeOtp-Length, -Period and -Algorithm.");
    AddRecordOperand(*totp, totpOptions->record);
    totp->add_flag("--json", totpOptions->json, "a JSON object with the code, the seconds it has left and the period");
}

}  // namespace cli
