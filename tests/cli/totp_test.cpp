// One-time codes: RFC 6238's own test vectors through every source the imports write,
// Steam's codes against an independent computation, and the bad sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/totp.h"

namespace {

// RFC 6238, appendix B: the keys are these ASCII texts, the codes have 8 digits.
constexpr const char* Sha1Key = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";  // "12345678901234567890"
// 52 base32 characters carry 260 bits: 32 key bytes and 4 spare bits. The "====" that would fill
// the last group of eight is left off, so the decoder has to accept a secret without padding.
constexpr const char* Sha256Key = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA";
// 103 characters for 64 bytes and one "=" of padding, written %3D because the key is put into a
// URI: the percent escape must be undone before the base32 is decoded.
constexpr const char* Sha512Key =
    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA%3D";

// The codes are text, not numbers, since a leading zero counts: "07081804" has to come out with
// all eight digits.
struct Vector {
    std::time_t time;
    const char* sha1;
    const char* sha256;
    const char* sha512;
};
// 59 is the last second of step 1. 1111111109 and 1111111111 lie on either side of a step's start
// (37037037 * 30 = 1111111110), so their codes differ. 20000000000 needs a time_t wider than 32
// bits.
constexpr Vector Vectors[] = {
    {59, "94287082", "46119246", "90693936"},
    {1111111109, "07081804", "68084774", "25091201"},
    {1111111111, "14050471", "67062674", "99943326"},
    {1234567890, "89005924", "91819424", "93441116"},
    {2000000000, "69279037", "90698825", "38618901"},
    {20000000000, "65353130", "77737706", "47863826"},
};

// Failures come back as text no code can equal, so a failed comparison shows the parser's own
// problem, or "no code" when the secret was read but TotpCode gave nothing.
std::string CodeOf(const std::string& notes, std::time_t time) {
    const cli::TotpSource source = cli::TotpFromNotes(notes);
    if (!source.secret) return "no secret: " + source.problem;
    return cli::TotpCode(*source.secret, time).value_or("no code");
}

TEST(Totp, GivesRfc6238sVectorsFromEverySource) {
    for (const Vector& v : Vectors) {
        SCOPED_TRACE(v.time);
        // Ends in "secret=" so that a key can follow directly, and further parameters after it.
        // Without digits=8 the codes would have six digits and match no vector.
        const std::string uri = std::string("otpauth://totp/Example:alice?issuer=Example&digits=8&secret=");
        EXPECT_EQ(CodeOf("Notes first\r\nTOTP: " + uri + Sha1Key, v.time), v.sha1);
        EXPECT_EQ(CodeOf("otp: " + uri + Sha256Key + "&algorithm=SHA256", v.time), v.sha256);
        EXPECT_EQ(CodeOf("login_totp: " + uri + Sha512Key + "&algorithm=SHA512&period=30", v.time), v.sha512);
        // The same settings without a URI: secret, length and algorithm on lines of their own.
        EXPECT_EQ(CodeOf(std::string("TimeOtp-Secret-Base32: ") + Sha256Key +
                             "\r\nTimeOtp-Length: 8\r\nTimeOtp-Algorithm: HMAC-SHA-256",
                         v.time),
                  v.sha256);
    }
    // A bare secret: six digits, 30 seconds, SHA-1; letter case and spaces aside.
    EXPECT_EQ(CodeOf("login_totp: gezd gnbv gy3t qojq gezd gnbv gy3t qojq", 59), "287082");
    // Another period: at 60 seconds, time 119 is in step 1, as time 59 is at 30.
    EXPECT_EQ(CodeOf(std::string("TOTP: otpauth://totp/x?secret=") + Sha1Key + "&period=60&digits=8", 119),
              CodeOf(std::string("TOTP: otpauth://totp/x?secret=") + Sha1Key + "&digits=8", 59));
}

// Steam's five characters, computed here straight from the HMAC the RFC defines.
TEST(Totp, GivesSteamsCodes) {
    const std::string secret = "JBFHX9CSUMMI2IFV";
    // The digest's last four bits give an offset; the four bytes there, without their top bit, are
    // written as five base-26 digits, the lowest first. The script stands in the shell's double
    // quotes, so it uses only single quotes itself.
    const std::string command = "/usr/bin/python3 -c \"import base64,hmac,hashlib,struct\n"
                                "k=base64.b32decode('" + secret + "')\n"
                                "for t in (0, 1234567890, 2000000000):\n"
                                "  d=hmac.new(k,struct.pack('>Q',t//30),hashlib.sha1).digest();o=d[19]&15\n"
                                "  v=struct.unpack('>I',d[o:o+4])[0]&0x7fffffff;c=''\n"
                                "  for i in range(5): c+='23456789BCDFGHJKMNPQRTVWXY'[v%26];v//=26\n"
                                "  print(c)\"";
    std::FILE* oracle = popen(command.c_str(), "r");
    ASSERT_NE(oracle, nullptr);
    char line[16];
    // The same times in the same order as the script's loop: each pass reads the one line printed
    // for its time.
    for (std::time_t time : {0L, 1234567890L, 2000000000L}) {
        ASSERT_NE(std::fgets(line, sizeof line, oracle), nullptr);
        const std::string expected = std::string(line).substr(0, 5);
        EXPECT_EQ(CodeOf("login_totp: steam://" + secret, time), expected) << time;
        EXPECT_EQ(CodeOf("otp: otpauth://totp/Steam:x?secret=" + secret + "&encoder=steam", time), expected) << time;
    }
    // Zero only if the script ran to its end without an error.
    EXPECT_EQ(pclose(oracle), 0);
}

TEST(Totp, BadSourcesSayWhatIsWrong) {
    // GEZDGNBV is a valid secret, so those cases fail for their other parameter alone.
    const std::pair<const char*, const char*> cases[] = {
        {"just notes", "the Notes hold no TOTP secret"},
        {"TOTP: otpauth://totp/x?issuer=y", "the otpauth URI has no secret"},
        {"TOTP: otpauth://hotp/x?secret=GEZDGNBV&counter=1", "only time-based (otpauth://totp) codes are made"},
        {"TOTP: https://example.com", "not an otpauth:// URI"},
        {"login_totp: not base32!", "the secret is not base32"},
        {"login_totp: steam://", "the secret is empty"},
        {"otp: otpauth://totp/x?secret=GEZDGNBV&digits=10", "the codes have 6, 7 or 8 digits"},
        {"otp: otpauth://totp/x?secret=GEZDGNBV&period=0", "the period is 1 to 86400 seconds"},
        {"otp: otpauth://totp/x?secret=GEZDGNBV&algorithm=MD5", "the algorithm \"MD5\" is not SHA1, SHA256 or SHA512"},
        {"TimeOtp-Secret-Base32: GEZDGNBV\nTimeOtp-Algorithm: MD5", "is not HMAC-SHA-1, -256 or -512"},
    };
    for (const auto& [notes, problem] : cases) {
        const cli::TotpSource source = cli::TotpFromNotes(notes);
        EXPECT_FALSE(source.secret) << notes;
        // A part of the message is enough: the last case leaves out its beginning.
        EXPECT_NE(source.problem.find(problem), std::string::npos) << notes << ": " << source.problem;
    }
    // Padding in the middle is no base32.
    EXPECT_FALSE(cli::DecodeBase32("GE==ZD"));
}

}  // namespace
