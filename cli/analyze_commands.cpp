// analyze: weak, reused, expiring and known-breached passwords.
#include <cmath>
#include <cstdio>
#include <memory>

#include "cli/book_analysis.h"
#include "cli/command_set.h"
#include "cli/pwned_list.h"
#include "cli/record_output.h"
#include "entry_aids/stored_date.h"

namespace cli {

namespace {

// Filled when the command line is parsed and read when the command runs; an empty hibp means no
// breach lookup.
struct AnalyzeOptions {
    std::string hibp;
    bool json = false;
};

// The value of "finding" in the JSON output, which scripts match on, so a changed word breaks
// them. The switch has no default, which lets the compiler warn when a new kind is left out.
const char* KindKey(FindingKind kind) {
    switch (kind) {
        case FindingKind::Weak: return "weak";
        case FindingKind::Reused: return "reused";
        case FindingKind::Expired: return "expired";
        case FindingKind::ExpiresSoon: return "expires_soon";
        case FindingKind::Pwned: return "pwned";
    }
    return "";
}

// Joins the places of a finding with commas. Indexes count from 0 but records are shown from 1, so
// a place at index 2 begins with "3 ".
std::string Places(const core::CardCollection& records, const Finding& finding) {
    std::string text;
    for (const auto& [index, field] : finding.places) {
        if (!text.empty()) text += ", ";
        text += std::to_string(index + 1) + " " + records.At(index).Field(core::LockedDestinationField) + " (" +
                core::FieldName(field) + ")";
    }
    return text;
}

// One line for a reader, without the line end, which Analyze adds. It names the record and the
// field but not the password itself.
std::string FindingText(const core::CardCollection& records, const Finding& finding) {
    const std::string places = Places(records, finding);
    char bits[32];
    std::snprintf(bits, sizeof bits, "%.1f", finding.bits);
    switch (finding.kind) {
        case FindingKind::Weak:
            return "weak: " + places + ": " + bits + " bits (weak below " + std::to_string(int(WeakBelowBits)) + ")";
        case FindingKind::Reused: return "reused: one password in " + places;
        case FindingKind::Expired: return "expired: " + places + ": " + finding.expiry + " has passed";
        case FindingKind::ExpiresSoon:
            return "expires soon: " + places + ": " + finding.expiry + ", within " + std::to_string(ExpirySoonDays) +
                   " days";
        case FindingKind::Pwned:
            return "pwned: " + places + ": seen " + std::to_string(finding.seen) + " times in breaches";
    }
    return "";
}

// One element of the JSON array. The ordered type keeps keys in the order they are set here, and
// bits, seen and expiry appear just for the kinds they belong to.
std::string FindingJson(const core::CardCollection& records, const Finding& finding) {
    nlohmann::ordered_json json;
    json["finding"] = KindKey(finding.kind);
    nlohmann::ordered_json places = nlohmann::ordered_json::array();
    for (const auto& [index, field] : finding.places) {
        nlohmann::ordered_json place;
        place["number"] = index + 1;
        place["destination"] = JsonText(records.At(index).Field(core::LockedDestinationField));
        place["field"] = FieldKey(field);
        places.push_back(std::move(place));
    }
    json["records"] = std::move(places);
    // Rounded to one decimal: 41.26 becomes 412.6, then 413, then 41.3.
    if (finding.kind == FindingKind::Weak) json["bits"] = std::round(finding.bits * 10) / 10;  // as the text shows it
    if (finding.kind == FindingKind::Pwned) json["seen"] = finding.seen;
    // AnalyzeBook sets expiry for the expired and expires-soon kinds alone, so a filled text is
    // test enough.
    if (!finding.expiry.empty()) json["expiry"] = finding.expiry;
    return JsonDump(json);
}

int Analyze(Context& context, const AnalyzeOptions& options) {
    PwnedList pwned;
    // The list is opened before the book, so a path that can't be read ends the command early. The
    // object must outlive AnalyzeBook, which reaches it through a pointer in the settings.
    if (!options.hibp.empty() && !pwned.open(options.hibp)) return context.fail(pwned.error());
    auto session = context.session();
    if (!session->open(false)) return ExitFailure;
    AnalysisSettings settings;
    settings.today = entry_aids::Today();
    settings.pwned = options.hibp.empty() ? nullptr : &pwned;
    // A reference into the session's book: the session has to live until the last finding is
    // printed, since the output looks up destinations by index.
    const core::CardCollection& records = session->book().Records;
    const Analysis analysis = AnalyzeBook(records, settings);
    // Checked before anything is printed, so a failed lookup never leaves half an array or a
    // partial list on the output.
    if (!analysis.error.empty()) return context.fail(analysis.error);
    if (options.json) context.print("[");
    for (std::size_t i = 0; i < analysis.findings.size(); ++i) {
        // The comma goes before each element but the first, which keeps the array valid; with no
        // findings the output is "[]".
        if (options.json) context.print((i > 0 ? "," : "") + FindingJson(records, analysis.findings[i]));
        else context.print(FindingText(records, analysis.findings[i]) + "\n");
    }
    if (options.json) context.print("]\n");
    else if (analysis.findings.empty()) context.print("Nothing found\n");
    return analysis.findings.empty() ? ExitDone : ExitFailure;
}

}  // namespace

void AddAnalyzeCommands(CommandSet& commands) {
    // Shared because parsing writes into it after this function has returned; the copy held by the
    // command's handler keeps it alive until then.
    auto options = std::make_shared<AnalyzeOptions>();
    CLI::App* analyze = commands.add("analyze", "find weak, reused, expiring and breached passwords",
                                     [options](Context& c) { return Analyze(c, *options); });
    SetFooter(*analyze,
        "Weak: below 65 bits of entropy as zxcvbn rates it. Reused: one password in more than one record.\n"
        "Expiry: passed, or passing within 30 days (YYYY-MM-DD, a date as the Date field shows it, MM/YY).\n"
        "Exit status 1 when anything is found.");
    analyze
        ->add_option("--hibp", options->hibp,
                     "also look each password up in this Pwned Passwords file (SHA-1, HASH:COUNT lines sorted by hash)")
        ->type_name("FILE");
    analyze->add_flag("--json", options->json, "a JSON array of the findings for scripts");
}

}  // namespace cli
