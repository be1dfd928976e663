// totp, clip: a record's secrets put to use.
#include <ctime>
#include <memory>

#include "cli/command_set.h"
#include "cli/record_output.h"
#include "cli/record_pick.h"
#include "cli/totp.h"

namespace cli {

namespace {

struct TotpOptions {
    std::string record;
    bool json = false;
};

int Totp(Context& context, const TotpOptions& options) {
    auto session = context.session();
    int status = ExitDone;
    std::optional<int> index = OpenAtRecord(context, *session, options.record, false, status);
    if (!index) return status;
    const core::CardRecord& record = session->book().Records.At(*index);
    const std::string name =
        "record " + std::to_string(*index + 1) + " (" + record.Field(core::LockedDestinationField) + ")";
    const TotpSource source = TotpFromNotes(record.Field(core::NotesField));
    if (!source.secret) return context.fail(name + ": " + source.problem);
    const std::time_t now = std::time(nullptr);
    std::optional<std::string> code = TotpCode(*source.secret, now);
    if (!code) return context.fail(name + ": the code could not be computed");
    if (options.json) {
        nlohmann::ordered_json json;
        json["code"] = *code;
        json["seconds_left"] = source.secret->period - static_cast<int>(now % source.secret->period);
        json["period"] = source.secret->period;
        context.print(JsonDump(json) + "\n");
    } else {
        context.print(*code + "\n");
    }
    return ExitDone;
}

}  // namespace

void AddSecretCommands(CommandSet& commands) {
    auto options = std::make_shared<TotpOptions>();
    CLI::App* totp = commands.add("totp", "print the current one-time code of record R",
                                  [options](Context& c) { return Totp(c, *options); });
    totp->footer(
        "The secret comes from the record's Notes: a \"TOTP: otpauth://...\", \"otp: otpauth://...\" or\n"
        "\"login_totp: ...\" line (an otpauth URI, a base32 secret or steam://SECRET), or KeePass's\n"
        "\"TimeOtp-Secret-Base32: ...\" line with its TimeOtp-Length, -Period and -Algorithm.\n"
        "The global options --book PATH and --password-stdin go before or after the command.");
    totp->add_option("R", options->record,
                     "the record: its number, or its Locked Destination (=TEXT for one that is a number)")
        ->type_name("")
        ->required();
    totp->add_flag("--json", options->json, "a JSON object with the code, the seconds it has left and the period");
}

}  // namespace cli
