#pragma once
// Time-based one-time passwords from a record's Notes, in the forms the imports write
// them: a "TOTP: otpauth://…" line (KeePassXC's CSV), a "login_totp: …" line
// (Bitwarden: an otpauth URI, a bare base32 secret or "steam://SECRET"), an "otp: …"
// line (KeePassXC's KDBX attribute) and KeePass's "TimeOtp-Secret-Base32" field with
// its "TimeOtp-Length", "TimeOtp-Period" and "TimeOtp-Algorithm" companions.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class TotpAlgorithm { Sha1, Sha256, Sha512 };

struct TotpSecret {
    std::vector<uint8_t> key;
    TotpAlgorithm algorithm = TotpAlgorithm::Sha1;
    int digits = 6;   // 6 to 8; Steam's codes have 5 characters
    int period = 30;  // seconds
    bool steam = false;
};

struct TotpSource {
    std::optional<TotpSecret> secret;
    std::string problem;  // when there is none: why, in one line
};

// The first source the Notes hold.
TotpSource TotpFromNotes(std::string_view notes);

// The code at `now`; none when it cannot be computed.
std::optional<std::string> TotpCode(const TotpSecret& secret, std::time_t now);

// RFC 4648 base32, letter case, spaces and padding aside; none for any other character.
std::optional<std::vector<uint8_t>> DecodeBase32(std::string_view text);

}  // namespace cli
