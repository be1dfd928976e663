/*
 * Turns a record's Notes into a one-time code in two steps. TotpFromNotes looks for a secret in
 * one of several notations, and each of them ends in FromBase32 and Checked, so a TotpSource holds
 * either a checked secret or a problem to show. TotpCode then computes the code for the time it is
 * given, through liboath for digits and through SteamCode for Steam's letters. The time is passed
 * in, so a caller can use one clock reading for the code and for what it shows beside it.
 */
#include "cli/totp.h"

#include <botan/mac.h>
#include <liboath/oath.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

namespace cli {

namespace {

// Steam Guard's codes: five characters of this alphabet.
constexpr std::string_view SteamAlphabet = "23456789BCDFGHJKMNPQRTVWXY";
// The message in Checked spells this number out, so the two have to change together.
constexpr int MostPeriod = 86400;

// Changes ASCII letters only, whatever the locale; the bytes of UTF-8 characters pass through
// untouched.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The result is a view into the same text, not a copy. A '\r' is dropped at the end, so Notes with
// CRLF line ends read like the others.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The whole text has to be a number that fits an int: "30" gives 30, while "30s" and an empty text
// give none. Callers turn none into 0, which Checked refuses as a period and as a digit count for
// codes other than Steam's.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "%20" becomes a space. A '%' too near the end to have two digits after it stays as it is, and so
// does '+'.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int value = 0;
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
            decoded += static_cast<char>(value);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Takes the short names used in otpauth URIs and the longer HMAC names used in KeePass's lines.
std::optional<TotpAlgorithm> AlgorithmNamed(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "sha1" || lower == "hmac-sha-1") return TotpAlgorithm::Sha1;
    if (lower == "sha256" || lower == "hmac-sha-256") return TotpAlgorithm::Sha256;
    if (lower == "sha512" || lower == "hmac-sha-512") return TotpAlgorithm::Sha512;
    return std::nullopt;
}

TotpSource Problem(std::string text) {
    return {std::nullopt, std::move(text)};
}

// Checks what every source shares and answers it.
TotpSource Checked(TotpSecret secret) {
    // A text that is not empty can still give an empty key: the single letter "A" holds 5 bits,
    // too few for a byte. The digit count is not checked for Steam, whose codes have a fixed
    // length.
    if (secret.key.empty()) return Problem("the secret is empty");
    if (!secret.steam && (secret.digits < 6 || secret.digits > 8)) return Problem("the codes have 6, 7 or 8 digits");
    if (secret.period < 1 || secret.period > MostPeriod) return Problem("the period is 1 to 86400 seconds");
    return {std::move(secret), ""};
}

// The caller fills in the settings first; this adds the key and has the whole checked.
TotpSource FromBase32(std::string_view text, TotpSecret secret) {
    std::optional<std::vector<uint8_t>> key = DecodeBase32(text);
    if (!key) return Problem("the secret is not base32");
    secret.key = std::move(*key);
    return Checked(std::move(secret));
}

TotpSource FromUri(std::string_view uri) {
    constexpr std::string_view scheme = "otpauth://";
    // substr stops at the end of a shorter text, so a short value simply fails the comparison;
    // past this line the URI is known to be long enough for the next substr.
    if (Lower(uri.substr(0, scheme.size())) != scheme) return Problem("not an otpauth:// URI");
    std::string_view rest = uri.substr(scheme.size());
    if (Lower(rest.substr(0, 5)) != "totp/" && Lower(rest) != "totp" && Lower(rest.substr(0, 5)) != "totp?") {
        return Problem("only time-based (otpauth://totp) codes are made");
    }
    const std::size_t question = rest.find('?');
    std::string_view query = question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    TotpSecret secret;
    std::optional<std::string> base32;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The query moves on before the pair is looked at, so skipping a pair without '=' cannot
        // loop forever.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key = Lower(pair.substr(0, equals));
        // Decoded only after the split at '&' and '=', so an encoded "%26" inside a value does not
        // cut it in two.
        const std::string value = PercentDecoded(pair.substr(equals + 1));
        if (key == "secret") {
            base32 = value;
        } else if (key == "algorithm") {
            std::optional<TotpAlgorithm> algorithm = AlgorithmNamed(value);
            if (!algorithm) return Problem("the algorithm \"" + value + "\" is not SHA1, SHA256 or SHA512");
            secret.algorithm = *algorithm;
        } else if (key == "digits") {
            secret.digits = Number(value).value_or(0);
        } else if (key == "period") {
            secret.period = Number(value).value_or(0);
        } else if (key == "encoder") {
            secret.steam = Lower(value) == "steam";
        }
    }
    if (!base32 || base32->empty()) return Problem("the otpauth URI has no secret");
    return FromBase32(*base32, std::move(secret));
}

// A Bitwarden value: a URI, steam://SECRET or a bare secret.
TotpSource FromLoginTotp(std::string_view value) {
    if (Lower(value.substr(0, 8)) == "steam://") {
        TotpSecret secret;
        secret.steam = true;
        return FromBase32(value.substr(8), std::move(secret));
    }
    if (Lower(value.substr(0, 10)) == "otpauth://") return FromUri(value);
    return FromBase32(value, TotpSecret{});
}

// Computes the HMAC-SHA-1 of the time step and spells the result in SteamAlphabet; the secret's
// digits and algorithm are not used.
std::optional<std::string> SteamCode(const TotpSecret& secret, std::time_t now) {
    std::unique_ptr<Botan::MessageAuthenticationCode> mac = Botan::MessageAuthenticationCode::create("HMAC(SHA-1)");
    if (!mac) return std::nullopt;
    std::array<uint8_t, 8> counter{};
    uint64_t steps = static_cast<uint64_t>(now) / static_cast<uint64_t>(secret.period);
    // The counter is written with its highest byte first. At 59 seconds with a period of 30, steps
    // is 1, so seven zero bytes are followed by a 1.
    for (int i = 7; i >= 0; --i, steps >>= 8) counter[static_cast<std::size_t>(i)] = static_cast<uint8_t>(steps);
    // Botan throws on a key length it does not accept; the caller gets that as no code.
    try {
        mac->set_key(secret.key.data(), secret.key.size());
        mac->update(counter.data(), counter.size());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const Botan::secure_vector<uint8_t> digest = mac->final();
    // The low four bits of the last of the 20 bytes pick the start, 0 to 15, so the four bytes
    // read end at index 18 at the latest. Masking the top bit leaves a 31-bit number.
    const std::size_t offset = digest[19] & 0x0F;
    uint32_t value = (static_cast<uint32_t>(digest[offset] & 0x7F) << 24) | (static_cast<uint32_t>(digest[offset + 1]) << 16) |
                     (static_cast<uint32_t>(digest[offset + 2]) << 8) | digest[offset + 3];
    std::string code;
    // Writes the number in base 26, lowest place first. A value of 30 gives index 4, then 1, then
    // zeros: "63222".
    for (int i = 0; i < 5; ++i, value /= static_cast<uint32_t>(SteamAlphabet.size())) {
        code += SteamAlphabet[value % SteamAlphabet.size()];
    }
    return code;
}

}  // namespace

// Gathers 5 bits from each character and gives out a byte whenever 8 are there. "MZXW6" is 25
// bits: three bytes, "foo", with one bit left over, which is dropped.
std::optional<std::vector<uint8_t>> DecodeBase32(std::string_view text) {
    std::vector<uint8_t> bytes;
    uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        // Secrets are often written in groups, so spaces and hyphens are skipped wherever they
        // stand.
        if (c == ' ' || c == '-') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int value = -1;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        else if (c >= 'a' && c <= 'z') value = c - 'a';
        else if (c >= '2' && c <= '7') value = c - '2' + 26;
        // Once a '=' was seen, another letter or digit makes the text invalid.
        if (value < 0 || padding) return std::nullopt;
        buffer = (buffer << 5) | static_cast<uint32_t>(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>(buffer >> bits));
            // Keeps only the bits not yet given out, 7 at most, so the buffer never holds more
            // than 12.
            buffer &= (1u << bits) - 1;
        }
    }
    return bytes;
}

// The first totp, otp or login_totp line decides, even after KeePass lines and even when its value
// turns out to be unusable. KeePass's own lines may stand in any order and are judged after the
// last line.
TotpSource TotpFromNotes(std::string_view notes) {
    // KeePass's fields come as separate lines; they are gathered first.
    std::optional<std::string> keePassSecret;
    TotpSecret keePass;
    std::string keePassProblem;
    while (!notes.empty()) {
        const std::size_t end = notes.find('\n');
        const std::string_view line = notes.substr(0, end);
        notes = end == std::string_view::npos ? std::string_view() : notes.substr(end + 1);
        // Only the first colon splits the line, so those inside an otpauth URI stay in the value.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string key = Lower(Trimmed(line.substr(0, colon)));
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (key == "totp" || key == "otp") return FromUri(value);
        if (key == "login_totp") return FromLoginTotp(value);
        if (key == "timeotp-secret-base32") keePassSecret = std::string(value);
        else if (key == "timeotp-length") keePass.digits = Number(value).value_or(0);
        else if (key == "timeotp-period") keePass.period = Number(value).value_or(0);
        else if (key == "timeotp-algorithm") {
            std::optional<TotpAlgorithm> algorithm = AlgorithmNamed(value);
            // Held back until the loop ends: a later otp line may still decide, and without a
            // secret line the missing secret is what gets reported.
            if (algorithm) keePass.algorithm = *algorithm;
            else keePassProblem = "the algorithm \"" + std::string(value) + "\" is not HMAC-SHA-1, -256 or -512";
        }
    }
    if (!keePassSecret) return Problem("the Notes hold no TOTP secret");
    if (!keePassProblem.empty()) return Problem(keePassProblem);
    return FromBase32(*keePassSecret, std::move(keePass));
}

std::optional<std::string> TotpCode(const TotpSecret& secret, std::time_t now) {
    // Checked again here because a caller may pass a TotpSecret that did not come through Checked;
    // SteamCode divides by the period.
    if (secret.key.empty() || secret.period < 1 || now < 0) return std::nullopt;
    if (secret.steam) return SteamCode(secret, now);
    if (oath_init() != OATH_OK) return std::nullopt;
    // Without a flag liboath uses SHA-1.
    int flags = 0;
    if (secret.algorithm == TotpAlgorithm::Sha256) flags = OATH_TOTP_HMAC_SHA256;
    if (secret.algorithm == TotpAlgorithm::Sha512) flags = OATH_TOTP_HMAC_SHA512;
    char code[16] = {};
    const int status = oath_totp_generate2(reinterpret_cast<const char*>(secret.key.data()), secret.key.size(), now,
                                           static_cast<unsigned>(secret.period), 0,
                                           static_cast<unsigned>(secret.digits), flags, code);
    // Pairs with oath_init and comes before the status check, so a failure releases the library
    // too.
    oath_done();
    if (status != OATH_OK) return std::nullopt;
    return std::string(code);
}

}  // namespace cli
