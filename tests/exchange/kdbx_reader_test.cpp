/*
 * Checks that the reader refuses damaged, unsupported and too costly input with the right failure
 * and message, and that key files of each supported kind give the expected key. Bad input comes
 * from three sources: a good export with some bytes changed or cut, a bare header that asks for a
 * costly derivation, and a correctly sealed file whose compressed content is hostile. The sealed
 * ones carry valid hashes and the right password, so that the reader gets as far as decompressing
 * and parsing. The cases are lambdas, so their bytes are built when the test runs.
 */
#include "exchange/kdbx_reader.h"

#include <gtest/gtest.h>
#include <botan/hex.h>
#include <zlib.h>

#include <functional>

#include "exchange/kdbx_format.h"
#include "exchange/kdbx_writer.h"

namespace {

using exchange::KdbxFailure;
using exchange::KdbxKdf;
using exchange::KdbxKdfKind;
using Bytes = std::vector<uint8_t>;

exchange::KdbxKey Password(const std::string& password) {
    exchange::KdbxKey key;
    key.password = password;
    return key;
}

// One pass over 64 KiB in one lane. Many tests here derive a key, the cut test again and again, so
// a realistic cost would make the run very slow.
KdbxKdf Cheap() { return KdbxKdf{KdbxKdfKind::Argon2id, Bytes(32, 1), 1, 64 * 1024, 1}; }

const exchange::SecureBytes Secret(32, 3);

Bytes Exported() {
    std::vector<exchange::RecordFields> book(40, {"24/01/31", "Bank", "", "Money", "ann", "pw", "", "", "", "notes"});
    std::string error;
    return *exchange::WriteKdbx(book, Password("pw"), Cheap(), Secret, exchange::KdbxNow(), error);
}

// The gzip of an inner header (no inner stream) and `xml`, produced piece by piece.
Bytes Packed(const std::function<bool(std::string&)>& nextPiece) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    // Level 1 is the fastest, which matters for inputs of hundreds of MiB.
    deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    Bytes out;
    // One id byte of 0 and a four-byte length of 0 end the inner header. The explicit 5 is needed
    // because a plain C string would stop at the first zero.
    std::string piece = std::string("\x00\x00\x00\x00\x00", 5);
    bool more = true;
    while (true) {
        stream.next_in = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        const int flush = more ? Z_NO_FLUSH : Z_FINISH;
        uint8_t chunk[1 << 16];
        // A full chunk may mean that more output is waiting, so deflate is called again until it
        // leaves room in the chunk.
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
        if (!more) break;
        // Cleared so that a source which returns false without writing adds nothing. A piece it
        // does write with that last false is still compressed, together with Z_FINISH.
        piece.clear();
        more = nextPiece(piece);
    }
    deflateEnd(&stream);
    return out;
}

// The password and derivation match those of Exported, so RefusedClearly can open the result with
// the same key.
Bytes Sealed(const Bytes& packed) {
    std::string error;
    return *exchange::SealKdbx(packed, Password("pw"), Cheap(), error);
}

Bytes SealedXml(const std::string& xml) {
    bool given = false;
    return Sealed(Packed([&](std::string& piece) {
        if (given) return false;
        piece = xml;
        given = true;
        return true;
    }));
}

// A header that asks for this derivation, and nothing after it: refused before any work.
Bytes HeaderWithKdf(const KdbxKdf& kdf) {
    Bytes out;
    exchange::PutU32(out, exchange::KdbxSignature1);
    exchange::PutU32(out, exchange::KdbxSignature2);
    // Version 4.0: the major number is in the upper 16 bits and the minor in the lower. Stored low
    // byte first after two four-byte signatures, the major number is byte 10, which the Version5
    // case overwrites.
    exchange::PutU32(out, 0x00040000);
    // A field is one id byte, a four-byte length and the data, so the empty end field takes five
    // bytes.
    auto field = [&](uint8_t id, const Bytes& data) {
        out.push_back(id);
        exchange::PutU32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    };
    field(exchange::CipherId, Bytes(exchange::ChaCha20Cipher.begin(), exchange::ChaCha20Cipher.end()));
    field(exchange::MasterSeed, Bytes(32, 0));
    field(exchange::EncryptionIv, Bytes(12, 0));
    field(exchange::KdfParameters, exchange::WriteKdfParameters(kdf));
    field(exchange::EndOfHeader, {});
    return out;
}

struct BadCase {
    const char* name;
    std::function<Bytes()> bytes;
    KdbxFailure failure;
    const char* error;  // a part of the message
};

class KdbxBadInput : public testing::TestWithParam<BadCase> {};

TEST_P(KdbxBadInput, RefusedClearly) {
    const Bytes bytes = GetParam().bytes();
    const exchange::KdbxReadOutcome read = exchange::ReadKdbx(bytes, Password("pw"));
    EXPECT_FALSE(read.database);
    EXPECT_EQ(read.failure, GetParam().failure);
    EXPECT_NE(read.error.find(GetParam().error), std::string::npos) << read.error;
}

Bytes Flipped(std::size_t at) {
    Bytes bytes = Exported();
    bytes[at < bytes.size() ? at : bytes.size() - at] ^= 0x40;
    return bytes;
}

// Where the export's header ends: after the end-of-header field's four bytes.
const std::size_t HeaderEnd = [] {
    const Bytes bytes = Exported();
    const uint8_t end[] = {0, 4, 0, 0, 0, '\r', '\n', '\r', '\n'};
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), std::begin(end), std::end(end)) -
                                    bytes.begin()) + sizeof end;
}();

// After the header come its 32-byte hash, its 32-byte HMAC and then the blocks, each with a
// 32-byte HMAC, a four-byte size and its data. HeaderEnd + 40 is thus inside the header's HMAC,
// and HeaderEnd + 64 + 36 + 5 is the sixth data byte of block 0. A broken plain hash means damage,
// but a broken HMAC looks the same as a wrong key, so those two cases expect different failures.
INSTANTIATE_TEST_SUITE_P(
    Cases, KdbxBadInput,
    testing::Values(
        BadCase{"Signature", [] { return Flipped(1); }, KdbxFailure::NotKdbx, "not a KeePass database"},
        BadCase{"Version5", [] { Bytes b = Exported(); b[10] = 5; return b; }, KdbxFailure::Unsupported, "version 5"},
        BadCase{"HeaderByte", [] { return Flipped(HeaderEnd - 20); }, KdbxFailure::Damaged, "header's hash"},
        BadCase{"HeaderHmac", [] { return Flipped(HeaderEnd + 40); }, KdbxFailure::WrongKey, "wrong"},
        BadCase{"BlockByte", [] { return Flipped(HeaderEnd + 64 + 36 + 5); }, KdbxFailure::Damaged,
                "block 0 of the payload is damaged"},
        BadCase{"BlockSizeBeyondTheFile",
                [] {
                    Bytes b = Exported();
                    // This is the highest byte of block 0's size, which makes the size at least
                    // 0x7F000000, about 2 GiB, far beyond the end of the file.
                    b[HeaderEnd + 64 + 32 + 3] = 0x7F;
                    return b;
                },
                KdbxFailure::Damaged, "cut short"},
        BadCase{"CutInTheHeader", [] { Bytes b = Exported(); b.resize(40); return b; }, KdbxFailure::Damaged,
                "ends before its header"},
        BadCase{"CutInTheBlocks", [] { Bytes b = Exported(); b.resize(b.size() - 50); return b; },
                KdbxFailure::Damaged, "cut short"},
        BadCase{"Argon2Memory",
                [] { return HeaderWithKdf({KdbxKdfKind::Argon2d, Bytes(32, 1), 2, 2ull << 30, 2}); },
                KdbxFailure::TooCostly, "2048 MiB"},
        BadCase{"Argon2Lanes", [] { return HeaderWithKdf({KdbxKdfKind::Argon2id, Bytes(32, 1), 2, 64 << 20, 65}); },
                KdbxFailure::TooCostly, "65 lanes"},
        BadCase{"Argon2Passes",
                [] { return HeaderWithKdf({KdbxKdfKind::Argon2id, Bytes(32, 1), 100'000, 64 << 20, 2}); },
                KdbxFailure::TooCostly, "over a minute"},
        BadCase{"AesKdfRounds",
                [] { return HeaderWithKdf({KdbxKdfKind::AesKdf, Bytes(32, 1), 10'000'000'000ull, 0, 1}); },
                KdbxFailure::TooCostly, "over a minute"},
        BadCase{"DecompressionBomb",
                [] {
                    // The piece is filled before the count is tested, so the 301st is written as
                    // well: 301 MiB of spaces against a limit of 256 MiB.
                    std::size_t given = 0;
                    return Sealed(Packed([&](std::string& piece) {
                        piece.assign(1u << 20, ' ');
                        return ++given <= 300;
                    }));
                },
                KdbxFailure::TooCostly, "more than 256 MiB"},
        BadCase{"DecompressionBombClaimingLess",
                [] {
                    std::size_t given = 0;
                    Bytes packed = Packed([&](std::string& piece) {
                        piece.assign(1u << 20, ' ');
                        return ++given <= 300;
                    });
                    // The size is stored low byte first. It is 301 MiB plus the 5 bytes of inner
                    // header, 0x12D00005, so clearing the upper three bytes leaves 5.
                    packed[packed.size() - 3] = 0;  // the trailer's size: a few hundred bytes
                    packed[packed.size() - 2] = 0;
                    packed[packed.size() - 1] = 0;
                    return Sealed(packed);
                },
                KdbxFailure::Damaged, "compressed data is damaged"},
        BadCase{"DeepGroups",
                [] {
                    // The tags are balanced, so the depth of 200 is the reason for refusal and not
                    // bad XML.
                    std::string xml = "<KeePassFile><Root>";
                    for (int i = 0; i < 200; ++i) xml += "<Group><Name>g</Name>";
                    for (int i = 0; i < 200; ++i) xml += "</Group>";
                    return SealedXml(xml + "</Root></KeePassFile>");
                },
                KdbxFailure::Damaged, "nested more than 100 deep"},
        BadCase{"DeepXml",
                [] {
                    // None of the million elements is closed. A parser that recursed for each one
                    // could run out of stack before it reported the error.
                    std::string xml = "<KeePassFile><Root><Group>";
                    for (int i = 0; i < 1'000'000; ++i) xml += "<a>";
                    return SealedXml(xml);
                },
                KdbxFailure::Damaged, "XML is malformed"},
        BadCase{"TooManyElements",
                [] {
                    // Each piece is 262,144 elements in 1 MiB, and 18 pieces are written:
                    // 4,718,592 elements in 18 MiB. That is well below the decompression limit, so
                    // the count of elements must be what stops it.
                    std::size_t given = 0;
                    return Sealed(Packed([&](std::string& piece) {
                        piece.clear();
                        for (int i = 0; i < 1 << 18; ++i) piece += "<a/>";
                        return ++given <= 17;
                    }));
                },
                KdbxFailure::TooCostly, "XML elements"},
        BadCase{"NoRootGroup", [] { return SealedXml("<KeePassFile><Meta/></KeePassFile>"); }, KdbxFailure::Damaged,
                "no root group"}),
    [](const testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });

TEST(KdbxReader, EveryCutOfAFileIsRefused) {
    const Bytes whole = Exported();
    // The cuts are at 0, 7, 14 and so on, always short of the full size. The whole file is opened
    // afterwards to show that the cut, and not the key, caused the refusals.
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        const exchange::KdbxReadOutcome read =
            exchange::ReadKdbx(std::span<const uint8_t>(whole).first(size), Password("pw"));
        EXPECT_FALSE(read.database) << size;
    }
    EXPECT_TRUE(exchange::ReadKdbx(whole, Password("pw")).database);
}

TEST(KdbxKeyFile, EveryKindOfKeyFile) {
    // Gives the key as hexadecimal or the error as text, so one comparison checks either outcome.
    auto key = [](const std::string& text) {
        std::string error;
        std::optional<exchange::SecureBytes> made = exchange::KeyFileKey(exchange::SecureBytes(text.begin(), text.end()), error);
        return made ? Botan::hex_encode(*made) : "error: " + error;
    };
    const std::string hex = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF";
    // The digits must be decoded, not hashed as an ordinary file of 64 bytes.
    EXPECT_EQ(key(hex), hex);  // 64 hexadecimal digits
    EXPECT_EQ(key(std::string(32, 'k')), Botan::hex_encode(std::vector<uint8_t>(32, 'k')));  // 32 raw bytes
    EXPECT_EQ(key("<?xml version=\"1.0\"?><KeyFile><Meta><Version>1.00</Version></Meta><Key><Data>"
                  "ABEiM0RVZneImaq7zN3u/wARIjNEVWZ3iJmqu8zd7v8=</Data></Key></KeyFile>"),
              hex);
    // Spaces and line breaks between the digits are skipped, and the Hash attribute has to agree
    // with the decoded key.
    EXPECT_EQ(key("<KeyFile><Meta><Version>2.0</Version></Meta><Key><Data Hash=\"4773D12E\">00112233 44556677 "
                  "8899AABB CCDDEEFF\n 00112233 44556677 8899AABB CCDDEEFF</Data></Key></KeyFile>"),
              hex);
    // The key is the same as above and the hash alone is wrong, so the check itself must refuse
    // it.
    EXPECT_EQ(key("<KeyFile><Meta><Version>2.0</Version></Meta><Key><Data Hash=\"00000000\">" + hex +
                  "</Data></Key></KeyFile>"),
              "error: the key file's check hash does not match its key");
    // Any other file: its SHA-256.
    EXPECT_EQ(key("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
}

}  // namespace
