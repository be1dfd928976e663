/*
 * Finds weak, reused, expiring and breached passwords in a book. AnalyzeBook walks the records
 * once, noting expiry dates on the way and grouping the password fields by their text. Each
 * distinct password is then scored once, on several threads when there are enough of them, and
 * tested for weakness, reuse and, if a list is given, breaches. ExpiryDay turns the free text of
 * the expiry field into a calendar day for the comparison with today.
 */
#include "cli/book_analysis.h"

#include <zxcvbn.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <thread>

#include "cli/pwned_list.h"
#include "core/card_record.h"
#include "entry_aids/stored_date.h"
#include "exchange/record_check.h"

namespace cli {

namespace {

constexpr int PasswordFields[] = {core::Password1Field, core::Password2Field, core::Password3Field};
// Caps the count chosen from the hardware; a count set by the caller isn't held to it.
constexpr unsigned MostThreads = 8;

// The whole text must be one number: empty text, "1a" and a value too large for an int all give
// none. A minus sign is accepted, so callers check the range.
std::optional<int> Digits(std::string_view text) {
    int value = 0;
    if (text.empty()) return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Picks the century that puts the year between 50 years back and 49 ahead. With today in 2026, 75
// stays 2075, while 76 gives 2076, past the limit, and becomes 1976. In 2080, 10 gives 2010, too
// far back, and becomes 2110.
int FullYear(int twoDigits, std::chrono::year_month_day today) {
    const int now = static_cast<int>(today.year());
    int year = now - now % 100 + twoDigits;
    if (year > now + 49) year -= 100;
    if (year < now - 50) year += 100;
    return year;
}

std::optional<std::chrono::year_month_day> Day(int year, int month, int day) {
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Month and day are tested as ints because the chrono types store them in a narrower unsigned
    // form, where a bad value could pass for a good one. ok() then refuses days the month lacks,
    // such as 2025-02-29.
    if (month < 1 || month > 12 || day < 1 || !date.ok()) return std::nullopt;
    return date;
}

std::string IsoText(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Scores the distinct passwords on several threads; each is scored once.
std::vector<double> ScoreAll(const std::vector<const std::string*>& passwords, unsigned threads) {
    // Sized in advance so that each thread writes its own elements and no lock is needed.
    std::vector<double> bits(passwords.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic counter gives each index to one thread; a thread stops at the first index
        // past the end.
        for (std::size_t i; (i = next.fetch_add(1)) < passwords.size();) bits[i] = PasswordBits(*passwords[i]);
    };
    if (threads == 0) threads = std::min(MostThreads, std::max(1u, std::thread::hardware_concurrency()));
    // Allows one thread per 16 passwords and at least one: 40 passwords get at most 2 threads, 10
    // get 1. This also lowers a count set by the caller.
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, passwords.size() / 16)));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too. The joins must come before the return,
    // since the threads use this function's locals.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
    return bits;
}

}  // namespace

double PasswordBits(const std::string& password) {
    return ZxcvbnMatch(password.c_str(), nullptr, nullptr);
}

// The layout is told by length and separators, and text that fits none gives no day, hence no
// finding.
std::optional<std::chrono::year_month_day> ExpiryDay(const std::string& text, std::chrono::year_month_day today) {
    // YYYY-MM-DD
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        auto year = Digits(std::string_view(text).substr(0, 4)), month = Digits(std::string_view(text).substr(5, 2)),
             day = Digits(std::string_view(text).substr(8, 2));
        if (year && month && day) return Day(*year, *month, *day);
        return std::nullopt;
    }
    // A full date as the Date field shows it.
    if (text.size() == entry_aids::StoredDateLength) {
        // DateToStorage rewrites its argument, so it gets a copy. The stored form has the year
        // first, then month and day, two digits each with one character between.
        std::string stored = text;
        entry_aids::DateToStorage(stored);
        if (!exchange::IsStoredDate(stored)) return std::nullopt;
        auto year = Digits(std::string_view(stored).substr(0, 2)), month = Digits(std::string_view(stored).substr(3, 2)),
             day = Digits(std::string_view(stored).substr(6, 2));
        return Day(FullYear(*year, today), *month, *day);
    }
    // MM/YY or MM/YYYY, as cards give it: valid to the month's end.
    const std::size_t slash = text.find('/');
    if (slash == 2 && (text.size() == 5 || text.size() == 7)) {
        auto month = Digits(std::string_view(text).substr(0, 2)), year = Digits(std::string_view(text).substr(3));
        if (!month || !year || *month < 1 || *month > 12) return std::nullopt;
        // With today in 2026, "02/28" becomes 2028 and the last day of its February, 2028-02-29;
        // "02/2028" gives the same day without the century choice.
        const int fullYear = text.size() == 5 ? FullYear(*year, today) : *year;
        const std::chrono::year_month_day_last last{std::chrono::year{fullYear} / std::chrono::month{static_cast<unsigned>(*month)} /
                                                    std::chrono::last};
        return std::chrono::year_month_day{last};
    }
    return std::nullopt;
}

Analysis AnalyzeBook(const core::CardCollection& records, const AnalysisSettings& settings) {
    Analysis analysis;
    // Each distinct password with the places that hold it, in the book's order.
    std::map<std::string, std::vector<std::pair<int, int>>> places;
    std::vector<Finding> expiries;
    // Counted in days, because calendar dates can't be subtracted from each other.
    const std::chrono::sys_days today{settings.today};
    for (int i = 0; i < records.Count(); ++i) {
        const core::CardRecord& record = records.At(i);
        for (int field : PasswordFields) {
            const std::string& password = record.Field(field);
            // Blank fields are left out, or they would count as one password reused across
            // records.
            if (!password.empty()) places[password].emplace_back(i, field);
        }
        if (std::optional<std::chrono::year_month_day> day = ExpiryDay(record.Field(core::ExpiryField), settings.today)) {
            const std::chrono::sys_days expiry{*day};
            // A date equal to today is not yet expired: the difference is 0 days, so it counts as
            // expiring soon.
            if (expiry < today || expiry - today <= std::chrono::days{ExpirySoonDays}) {
                Finding finding;
                finding.kind = expiry < today ? FindingKind::Expired : FindingKind::ExpiresSoon;
                finding.places = {{i, core::ExpiryField}};
                finding.expiry = IsoText(*day);
                expiries.push_back(std::move(finding));
            }
        }
    }
    std::vector<const std::string*> distinct;
    distinct.reserve(places.size());
    // The pointers refer to the map's own keys, which stay in place as long as no entry is erased;
    // the lookup further down finds existing keys and adds none.
    for (const auto& [password, where] : places) distinct.push_back(&password);
    analysis.distinctPasswords = distinct.size();
    const std::vector<double> bits = ScoreAll(distinct, settings.threads);

    std::vector<Finding> weak, reused, pwned;
    for (std::size_t p = 0; p < distinct.size(); ++p) {
        const std::vector<std::pair<int, int>>& where = places[*distinct[p]];
        if (bits[p] < WeakBelowBits) {
            Finding finding;
            finding.kind = FindingKind::Weak;
            finding.places = where;
            finding.bits = bits[p];
            weak.push_back(std::move(finding));
        }
        std::vector<int> holders;
        for (const auto& [record, field] : where) {
            // Places were added record by record, so comparing with the last holder is enough. One
            // password in two fields of record 4 gives a single holder and isn't reused; in
            // records 4 and 7 it gives two.
            if (holders.empty() || holders.back() != record) holders.push_back(record);
        }
        if (holders.size() > 1) {
            Finding finding;
            finding.kind = FindingKind::Reused;
            finding.places = where;
            reused.push_back(std::move(finding));
        }
        // The first failed lookup stops further ones, while the weak and reused tests go on; the
        // caller has to look at error before using the findings.
        if (settings.pwned != nullptr && analysis.error.empty()) {
            const PwnedList::Lookup lookup = settings.pwned->find(Sha1Hex(*distinct[p]));
            if (lookup.failed) {
                analysis.error = settings.pwned->error();
            } else if (lookup.count > 0) {
                Finding finding;
                finding.kind = FindingKind::Pwned;
                finding.places = where;
                finding.seen = lookup.count;
                pwned.push_back(std::move(finding));
            }
        }
    }
    // The map runs in order of password text, so these groups are sorted back into book order.
    // front() is valid because an entry is made together with its first place.
    auto byFirstPlace = [](const Finding& a, const Finding& b) { return a.places.front() < b.places.front(); };
    for (std::vector<Finding>* group : {&weak, &reused, &pwned}) std::sort(group->begin(), group->end(), byFirstPlace);
    // The expiry findings need no sorting, as they were gathered in record order.
    for (std::vector<Finding>* group : {&weak, &reused, &expiries, &pwned}) {
        std::move(group->begin(), group->end(), std::back_inserter(analysis.findings));
    }
    return analysis;
}

}  // namespace cli
