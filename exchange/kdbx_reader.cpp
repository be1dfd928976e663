/*
 * Turns the bytes of a KeePass database and its key into a list of entries, and converts entry
 * times to and from a short stored date. ReadKdbx calls Read, which runs a strict sequence: outer
 * header, cost limits, key derivation, authentication and decryption, decompression, inner stream,
 * XML. Each step returns an empty optional on success or a Failure that ends the read. Much of the
 * data passed between steps is spans into the caller's bytes or into the payload buffer, so a
 * buffer must outlive the spans taken from it and must not be replaced while they are in use.
 */
#include "exchange/kdbx_reader.h"

#include <botan/base64.h>
#include <botan/cipher_mode.h>
#include <botan/hash.h>
#include <botan/mac.h>
#include <botan/stream_cipher.h>
#include <zlib.h>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "exchange/kdbx_format.h"

namespace exchange {

namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t UnixEpochSeconds = 62135596800;

// Functions here return std::optional<Failure>, where an empty optional means success, so callers
// test for a value to detect an error.
struct Failure {
    KdbxFailure kind;
    std::string error;
};

// The bytes not yet read; every take is checked against what is left.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    std::size_t left() const { return bytes_.size(); }
    // On failure neither `out` nor the position changes. The span is a view into the underlying
    // buffer, not a copy. Comparing n with what is left, rather than adding it to an offset, means
    // a huge size from the file cannot overflow.
    bool take(std::size_t n, std::span<const uint8_t>& out) {
        if (n > bytes_.size()) return false;
        out = bytes_.first(n);
        bytes_ = bytes_.subspan(n);
        return true;
    }
    // Reads `size` bytes as a little-endian number and leaves `value` untouched when too few
    // remain.
    bool number(int size, uint64_t& value) {
        std::span<const uint8_t> bytes;
        if (!take(static_cast<std::size_t>(size), bytes)) return false;
        value = GetLittleEndian(bytes.data(), size);
        return true;
    }
    std::span<const uint8_t> rest() const { return bytes_; }

private:
    std::span<const uint8_t> bytes_;
};

// The spans point into the file's bytes, so the header is usable only while those live. After
// ReadOuterHeader succeeds, `cipher` and `kdf` hold values and `masterSeed` has 32 bytes; the IV's
// length depends on the cipher and is checked in Decrypt.
struct OuterHeader {
    uint16_t major = 0;
    uint16_t minor = 0;
    std::span<const uint8_t> bytes;  // from the signature to the end-of-header field's end
    std::optional<KdbxUuid> cipher;
    bool gzip = false;
    std::span<const uint8_t> masterSeed, iv, protectedStreamKey, streamStartBytes;
    uint32_t innerStream = NoInnerStream;
    std::optional<KdbxKdf> kdf;
};

// Read also returns this when the hash and HMAC that follow a version 4 header are missing.
const Failure Truncated{KdbxFailure::Damaged, "the file ends before its header does"};

// Reads (id, size, data) fields until the end field and leaves the cursor on the byte after it.
// The fields may come in any order, and a repeated one replaces the earlier value, so required
// fields are checked only after the loop.
std::optional<Failure> ReadOuterHeader(Cursor& in, OuterHeader& header) {
    const std::span<const uint8_t> start = in.rest();
    uint64_t signature1 = 0, signature2 = 0, version = 0;
    // A file too short for both signatures is reported as not a KeePass database rather than as
    // truncated.
    if (!in.number(4, signature1) || !in.number(4, signature2) || signature1 != KdbxSignature1 ||
        signature2 != KdbxSignature2) {
        return Failure{KdbxFailure::NotKdbx, "the file is not a KeePass database"};
    }
    if (!in.number(4, version)) return Truncated;
    // The major version is the upper half: 0x00040001 gives major 4, minor 1. The minor version is
    // recorded but does not affect the reading.
    header.major = static_cast<uint16_t>(version >> 16);
    header.minor = static_cast<uint16_t>(version & 0xFFFF);
    if (header.major != 3 && header.major != 4) {
        return Failure{KdbxFailure::Unsupported, "KeePass databases of version " + std::to_string(header.major) +
                                                     " are not supported, only 3.1 and 4"};
    }
    // Version 3 stores a field's size in 2 bytes, version 4 in 4. The wrong width would misplace
    // every following field.
    const int sizeBytes = header.major == 3 ? 2 : 4;
    // Version 3 spreads its key derivation over two separate fields, so they are collected here
    // and joined after the loop.
    std::optional<uint64_t> aesRounds;
    std::span<const uint8_t> transformSeed;
    while (true) {
        uint64_t id = 0, size = 0;
        std::span<const uint8_t> data;
        if (!in.number(1, id) || !in.number(sizeBytes, size) || !in.take(size, data)) return Truncated;
        // Numeric fields are accepted at 4 or 8 bytes, whichever the file uses; other lengths
        // count as malformed.
        auto number = [&](uint64_t& value) {
            if (data.size() != 4 && data.size() != 8) return false;
            value = GetLittleEndian(data.data(), static_cast<int>(data.size()));
            return true;
        };
        uint64_t value = 0;
        switch (id) {
            // This break leaves only the switch; the test after the switch ends the loop. The end
            // field's data has been consumed by then, so it is part of the header bytes that are
            // hashed.
            case EndOfHeader: break;
            case CipherId:
                if (data.size() != 16) return Failure{KdbxFailure::Damaged, "the cipher's identifier is malformed"};
                header.cipher.emplace();
                std::copy(data.begin(), data.end(), header.cipher->begin());
                break;
            case CompressionFlags:
                if (!number(value) || value > 1) {
                    return Failure{KdbxFailure::Unsupported, "the payload's compression is not known"};
                }
                header.gzip = value == 1;
                break;
            case MasterSeed: header.masterSeed = data; break;
            case TransformSeed: transformSeed = data; break;
            case TransformRounds:
                if (!number(value)) return Failure{KdbxFailure::Damaged, "the AES-KDF rounds are malformed"};
                aesRounds = value;
                break;
            case EncryptionIv: header.iv = data; break;
            case ProtectedStreamKey: header.protectedStreamKey = data; break;
            case StreamStartBytes: header.streamStartBytes = data; break;
            case InnerRandomStreamId:
                if (!number(value)) return Failure{KdbxFailure::Damaged, "the inner stream's number is malformed"};
                header.innerStream = static_cast<uint32_t>(value);
                break;
            case KdfParameters: {
                std::string error;
                header.kdf = ReadKdfParameters(data, error);
                if (!header.kdf) return Failure{KdbxFailure::Unsupported, error};
                break;
            }
            // Fields with other ids are skipped. Their size has already moved the cursor past
            // them.
            default: break;
        }
        if (id == EndOfHeader) break;
    }
    // What was there at the start minus what is left is exactly the header as stored. The version
    // 4 hash and HMAC and the version 3 HeaderHash are computed over these bytes, so they must
    // stay unaltered.
    header.bytes = start.first(start.size() - in.left());
    if (header.major == 3) {
        if (!aesRounds) return Failure{KdbxFailure::Damaged, "the header has no AES-KDF rounds"};
        // Version 3 has only AES-KDF, so this replaces any derivation set in the loop. The zero
        // memory and single lane are fields AES-KDF does not use.
        header.kdf = KdbxKdf{KdbxKdfKind::AesKdf, {transformSeed.begin(), transformSeed.end()}, *aesRounds, 0, 1};
        // Read compares these 32 bytes with the start of the decrypted payload to recognise a
        // wrong key in version 3.
        if (header.streamStartBytes.size() != 32) {
            return Failure{KdbxFailure::Damaged, "the header's stream start bytes are missing"};
        }
    }
    if (!header.kdf) return Failure{KdbxFailure::Damaged, "the header names no key derivation"};
    if (!header.cipher) return Failure{KdbxFailure::Damaged, "the header names no cipher"};
    if (header.masterSeed.size() != 32) return Failure{KdbxFailure::Damaged, "the master seed is not 32 bytes"};
    return std::nullopt;
}

Failure WrongKey() { return {KdbxFailure::WrongKey, "the password or key file is wrong"}; }

// The outer cipher's decryption of `data`, in place; false when its padding is wrong.
std::optional<Failure> Decrypt(const OuterHeader& header, const SecureBytes& key, SecureBytes& data,
                               bool paddingMeansWrongKey) {
    // Relies on ReadOuterHeader having refused a header without a cipher.
    const KdbxUuid& cipher = *header.cipher;
    // ChaCha20 is a stream cipher without padding, so a wrong key gives garbage here instead of an
    // error. Version 4 has checked the key by HMAC before this point; version 3 finds out from the
    // stream start bytes afterwards.
    if (cipher == ChaCha20Cipher) {
        if (header.iv.size() != 12) return Failure{KdbxFailure::Damaged, "the ChaCha20 nonce is not 12 bytes"};
        auto stream = Botan::StreamCipher::create_or_throw("ChaCha(20)");
        stream->set_key(key);
        stream->set_iv(header.iv.data(), header.iv.size());
        stream->cipher1(data.data(), data.size());
        return std::nullopt;
    }
    const char* name = cipher == AesCipher ? "AES-256/CBC/PKCS7" : cipher == TwofishCipher ? "Twofish/CBC/PKCS7" : nullptr;
    if (!name) {
        return Failure{KdbxFailure::Unsupported, "the cipher is not one of AES-256, ChaCha20 and Twofish"};
    }
    if (header.iv.size() != 16) return Failure{KdbxFailure::Damaged, "the cipher's IV is not 16 bytes"};
    // CBC with PKCS7 padding always yields at least one whole 16-byte block, so an empty payload
    // or a partial block cannot be complete.
    if (data.empty() || data.size() % 16 != 0) {
        return Failure{KdbxFailure::Damaged, "the encrypted payload is cut short"};
    }
    auto mode = Botan::Cipher_Mode::create_or_throw(name, Botan::DECRYPTION);
    mode->set_key(key);
    mode->start(header.iv.data(), header.iv.size());
    try {
        // Decrypts in place and strips the padding, so `data` ends up 1 to 16 bytes shorter.
        mode->finish(data);
    } catch (const Botan::Exception&) {
        // In version 3 bad padding is usually the first sign of a wrong key. In version 4 the
        // HMACs have already confirmed the key, so there it can only mean a malformed payload.
        if (paddingMeansWrongKey) return WrongKey();
        return Failure{KdbxFailure::Damaged, "the payload's padding is wrong"};
    }
    return std::nullopt;
}

// KDBX 3.1: blocks of (index, SHA-256, size, data) up to an empty one.
std::optional<Failure> ReadHashedBlocks(Cursor in, SecureBytes& out) {
    const Failure cut{KdbxFailure::Damaged, "the payload's blocks are cut short"};
    // The stored index must count up from 0 without gaps, which catches blocks that are missing,
    // repeated or swapped.
    for (uint64_t expected = 0;; ++expected) {
        uint64_t index = 0, size = 0;
        std::span<const uint8_t> hash, data;
        if (!in.number(4, index) || !in.take(32, hash) || !in.number(4, size)) return cut;
        if (index != expected) return Failure{KdbxFailure::Damaged, "the payload's blocks are out of order"};
        if (size == 0) return std::nullopt;
        if (size > INT32_MAX || !in.take(size, data)) return cut;
        auto sha = Botan::HashFunction::create_or_throw("SHA-256");
        sha->update(data.data(), data.size());
        if (!std::equal(hash.begin(), hash.end(), sha->final().begin())) {
            return Failure{KdbxFailure::Damaged, "block " + std::to_string(index) + " of the payload is damaged"};
        }
        // Data is appended only after its hash matched. `out` must not be the buffer the cursor
        // reads, since growing it would invalidate the cursor's span.
        out.insert(out.end(), data.begin(), data.end());
    }
}

// KDBX 4: blocks of (HMAC, size, data) up to an empty one.
std::optional<Failure> ReadHmacBlocks(Cursor& in, const SecureBytes& baseKey, SecureBytes& out) {
    const Failure cut{KdbxFailure::Damaged, "the payload's blocks are cut short"};
    auto hmac = Botan::MessageAuthenticationCode::create_or_throw("HMAC(SHA-256)");
    for (uint64_t index = 0;; ++index) {
        uint64_t size = 0;
        std::span<const uint8_t> mac, data;
        if (!in.take(32, mac) || !in.number(4, size)) return cut;
        if (size > INT32_MAX || !in.take(size, data)) return cut;
        // Each block has its own key derived from its position, so a block moved to another place
        // fails its check even though its bytes are intact.
        hmac->set_key(BlockHmacKey(index, baseKey));
        std::vector<uint8_t> prefix;
        // The MAC covers index, size and data in this order; the index is not stored in the block
        // but supplied from the count.
        PutU64(prefix, index);
        PutU32(prefix, static_cast<uint32_t>(size));
        hmac->update(prefix);
        hmac->update(data.data(), data.size());
        // Checked before the test for an empty block, so the end marker is authenticated too. A
        // payload cut off at a block boundary therefore fails instead of passing for a shorter
        // one.
        if (!hmac->verify_mac(mac.data(), mac.size())) {
            return Failure{KdbxFailure::Damaged, "block " + std::to_string(index) + " of the payload is damaged"};
        }
        if (size == 0) return std::nullopt;
        out.insert(out.end(), data.begin(), data.end());
    }
}

// The unpacked size comes from the gzip trailer: a claim beyond the limit is refused
// before any work, a claim beyond what deflate can reach (1032 to 1) is a lie, and
// output beyond the claim is refused as it arrives, so nothing larger than the claim
// is ever held.
std::optional<Failure> Gunzip(const SecureBytes& in, SecureBytes& out) {
    const Failure damaged{KdbxFailure::Damaged, "the payload's compressed data is damaged"};
    // A gzip member has at least a 10-byte header and an 8-byte trailer, and this also keeps the
    // trailer read below within the buffer.
    if (in.size() < 18) return damaged;
    // The last four bytes of a gzip member hold the unpacked length, little-endian.
    const uint64_t claimed = GetLittleEndian(in.data() + in.size() - 4, 4);
    if (claimed > MostKdbxPayloadBytes) {
        return Failure{KdbxFailure::TooCostly, "the payload unpacks to more than 256 MiB"};
    }
    // For example, 100 compressed bytes may claim at most 103,200 unpacked ones.
    if (claimed > in.size() * 1032) return damaged;
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer, and check the
    // trailer's CRC.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return damaged;
    out.resize(static_cast<std::size_t>(claimed) + 1);  // one byte more shows a longer output
    stream.next_in = const_cast<Bytef*>(in.data());
    // The narrowing casts lose nothing: Read limits the file to 256 MiB, decryption and block
    // reading do not enlarge it, and the output is limited by the claim.
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const std::size_t produced = out.size() - stream.avail_out;
    inflateEnd(&stream);
    // With a claim of 1000 the buffer holds 1001 bytes. A stream of 1001 ends normally but fails
    // the comparison, and a longer one fills the buffer and never reaches Z_STREAM_END.
    if (status != Z_STREAM_END || produced != claimed) return damaged;
    out.resize(produced);
    return std::nullopt;
}

// Returns null for any other id. That is not yet an error, because a database without protected
// values does not need the stream; DecryptProtectedValues refuses only when it meets one.
std::unique_ptr<Botan::StreamCipher> InnerStream(uint32_t id, std::span<const uint8_t> key) {
    if (id == Salsa20Stream) {
        auto hash = Botan::HashFunction::create_or_throw("SHA-256");
        hash->update(key.data(), key.size());
        auto stream = Botan::StreamCipher::create_or_throw("Salsa20");
        // The key is the SHA-256 of the header's stream key, and the nonce is a constant, so the
        // keystream depends on the stream key alone.
        stream->set_key(hash->final());
        stream->set_iv(Salsa20Nonce, sizeof Salsa20Nonce);
        return stream;
    }
    if (id == ChaCha20Stream) {
        auto hash = Botan::HashFunction::create_or_throw("SHA-512");
        hash->update(key.data(), key.size());
        // Of the 64 digest bytes, 0 to 31 become the key and 32 to 43 the nonce; the last 20 are
        // unused.
        SecureBytes digest = hash->final();
        auto stream = Botan::StreamCipher::create_or_throw("ChaCha(20)");
        stream->set_key(digest.data(), 32);
        stream->set_iv(digest.data() + 32, 12);
        return stream;
    }
    return nullptr;
}

// pugixml gives an empty string, not null, for a missing node or attribute, so an absent flag
// compares safely and counts as false.
bool IsTrue(const char* text) { return std::strcmp(text, "True") == 0 || std::strcmp(text, "true") == 0; }

// Every protected value, in document order (the inner stream runs through them in
// that order, history included), decrypted in place.
std::optional<Failure> DecryptProtectedValues(pugi::xml_node root, Botan::StreamCipher* stream) {
    // Walks the tree without recursion, so deep nesting cannot exhaust the stack: first child,
    // else next sibling, else the next sibling of the nearest ancestor that has one. Climbing past
    // the document ends the loop.
    pugi::xml_node node = root;
    while (node) {
        if (node.type() == pugi::node_element && IsTrue(node.attribute("Protected").value())) {
            if (!stream) return Failure{KdbxFailure::Unsupported, "the inner stream is not Salsa20 or ChaCha20"};
            SecureBytes value;
            try {
                value = Botan::base64_decode(node.child_value());
            } catch (const std::exception&) {
                return Failure{KdbxFailure::Damaged, "a protected value is not base64"};
            }
            // The stream keeps its position between calls, so each value must be decrypted exactly
            // once and none skipped, not even those in the recycle bin. One value left out would
            // garble all that follow.
            stream->cipher1(value.data(), value.size());
            node.text().set(std::string(value.begin(), value.end()).c_str());
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node) node = node.next_sibling();
    }
    return std::nullopt;
}

// None when the text is not base64 or does not decode to 16 bytes, which includes a missing
// element's empty text.
std::optional<KdbxUuid> UuidOf(const char* text) {
    try {
        SecureBytes bytes = Botan::base64_decode(std::string(text));
        if (bytes.size() != 16) return std::nullopt;
        KdbxUuid uuid;
        std::copy(bytes.begin(), bytes.end(), uuid.begin());
        return uuid;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    return std::chrono::sys_days(std::chrono::year_month_day(std::chrono::year(static_cast<int>(y)),
                                                             std::chrono::month(m), std::chrono::day(d)))
        .time_since_epoch()
        .count();
}

// A time in either form: base64 of the seconds (KDBX 4) or "YYYY-MM-DDTHH:MM:SSZ".
std::optional<int64_t> TimeOf(const char* text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // Six conversions suffice, so the closing Z is optional. Base64 has no '-', so a KDBX 4 time
    // stops matching after the first number and falls through to the decoding below.
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) >= 6) {
        if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) {
            return std::nullopt;
        }
        // Moves the count from 1970 to year 1, the base KDBX 4 uses: "1970-01-01T00:00:00Z" gives
        // 62135596800.
        return (DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 +
                mi * 60 + s) + UnixEpochSeconds;
    }
    try {
        SecureBytes bytes = Botan::base64_decode(std::string(text));
        if (bytes.size() != 8) return std::nullopt;
        // Already counted from year 1, so no epoch is added.
        return static_cast<int64_t>(GetLittleEndian(bytes.data(), 8));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Walks the group tree depth first and appends entries to the caller's vector, which must outlive
// the collector. `path_` holds the names of the groups from below the root down to the current
// one.
class EntryCollector {
public:
    EntryCollector(std::optional<KdbxUuid> recycleBin, std::vector<KdbxEntry>& out)
        : recycleBin_(recycleBin), out_(out) {}

    std::optional<Failure> group(pugi::xml_node group, int depth) {
        // Checked on entry, so it also bounds this function's own recursion.
        if (depth > MostKdbxGroupDepth) {
            return Failure{KdbxFailure::Damaged, "groups are nested more than " +
                                                     std::to_string(MostKdbxGroupDepth) + " deep"};
        }
        // Returning here leaves out the bin's entries and all its subgroups. A group whose UUID
        // cannot be read does not match, because `recycleBin_` holds a value at this point.
        if (recycleBin_ && UuidOf(group.child_value("UUID")) == recycleBin_) return std::nullopt;
        // The root group's name is left out of paths, so an entry directly in the root has an
        // empty one. The pop below must keep the same condition, or siblings would inherit wrong
        // paths.
        if (depth > 0) path_.push_back(group.child_value("Name"));
        // Takes only direct children, so older versions nested in an entry's History are not
        // collected.
        for (pugi::xml_node entry : group.children("Entry")) out_.push_back(entryOf(entry));
        for (pugi::xml_node child : group.children("Group")) {
            if (std::optional<Failure> failure = this->group(child, depth + 1)) return failure;
        }
        if (depth > 0) path_.pop_back();
        return std::nullopt;
    }

private:
    // Copies the current `path_`, so it must run between the push and the pop in group().
    KdbxEntry entryOf(pugi::xml_node node) const {
        KdbxEntry entry;
        if (std::optional<KdbxUuid> uuid = UuidOf(node.child_value("UUID"))) entry.uuid = *uuid;
        entry.groups = path_;
        for (pugi::xml_node field : node.children("String")) {
            // Order and duplicates are kept as in the file. Protected values are plain text by
            // now, because ReadXml decrypts before it collects.
            entry.strings.emplace_back(field.child_value("Key"), field.child_value("Value"));
        }
        // Records only the attachments' names, not their contents.
        for (pugi::xml_node binary : node.children("Binary")) entry.attachments.emplace_back(binary.child_value("Key"));
        pugi::xml_node times = node.child("Times");
        entry.created = TimeOf(times.child_value("CreationTime"));
        // The expiry time is read only when the entry is flagged as expiring; otherwise a time
        // that is present is ignored.
        if (IsTrue(times.child_value("Expires"))) entry.expires = TimeOf(times.child_value("ExpiryTime"));
        return entry;
    }

    std::optional<KdbxUuid> recycleBin_;
    std::vector<KdbxEntry>& out_;
    std::vector<std::string> path_;
};

// `header3` is the outer header of a KDBX 3.1 file, whose hash the XML holds.
std::optional<Failure> ReadXml(std::span<uint8_t> xml, KdbxDatabase& database, Botan::StreamCipher* stream,
                               std::span<const uint8_t> header3) {
    // Every element needs at least one '<', so this count bounds the number of elements before the
    // parser allocates any nodes.
    if (std::count(xml.begin(), xml.end(), '<') > static_cast<std::ptrdiff_t>(MostKdbxXmlElements)) {
        return Failure{KdbxFailure::TooCostly, "the database holds more than " +
                                                   std::to_string(MostKdbxXmlElements) + " XML elements"};
    }
    // Parsing happens in place: the tree's strings point into `xml`, which is overwritten and must
    // outlive the document. The whitespace option keeps a value made only of spaces, such as a
    // password, which default parsing would drop.
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer_inplace(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata,
        pugi::encoding_utf8);
    if (!parsed) {
        return Failure{KdbxFailure::Damaged, std::string("the database's XML is malformed: ") + parsed.description()};
    }
    pugi::xml_node file = document.child("KeePassFile");
    pugi::xml_node rootGroup = file.child("Root").child("Group");
    if (!rootGroup) return Failure{KdbxFailure::Damaged, "the database's XML has no root group"};
    // Must come before the collector copies any value, and starts at the file's top element so the
    // stream meets all protected values in order.
    if (std::optional<Failure> failure = DecryptProtectedValues(file, stream)) return failure;
    pugi::xml_node meta = file.child("Meta");
    // Only version 3 passes header bytes, and a file without a HeaderHash is accepted without this
    // check.
    if (const char* hash = meta.child_value("HeaderHash"); !header3.empty() && *hash != '\0') {
        auto sha = Botan::HashFunction::create_or_throw("SHA-256");
        sha->update(header3.data(), header3.size());
        if (Botan::base64_encode(sha->final()) != hash) {
            return Failure{KdbxFailure::Damaged, "the header's hash is wrong: the header is damaged"};
        }
    }
    std::optional<KdbxUuid> recycleBin;
    // A missing RecycleBinEnabled counts as enabled; only a flag that is present and not true
    // leaves the bin's entries in the result.
    if (IsTrue(meta.child_value("RecycleBinEnabled")) || !meta.child("RecycleBinEnabled")) {
        recycleBin = UuidOf(meta.child_value("RecycleBinUUID"));
        // An all-zero UUID means there is no bin. Kept as a value, it would exclude groups that
        // carry an all-zero UUID themselves.
        if (recycleBin == KdbxUuid{}) recycleBin.reset();
    }
    EntryCollector collector(recycleBin, database.entries);
    return collector.group(rootGroup, 0);
}

// Leaves the cursor on the first byte after the end field, where the XML begins. A field that is
// absent leaves the caller's value as it was, and other ids are skipped. `streamKey` becomes a
// view into the payload.
std::optional<Failure> ReadInnerHeader(Cursor& in, uint32_t& streamId, std::span<const uint8_t>& streamKey) {
    const Failure cut{KdbxFailure::Damaged, "the inner header is cut short"};
    while (true) {
        uint64_t id = 0, size = 0;
        std::span<const uint8_t> data;
        if (!in.number(1, id) || !in.number(4, size) || !in.take(size, data)) return cut;
        if (id == InnerEnd) return std::nullopt;
        if (id == InnerStreamId) {
            if (data.size() != 4) return cut;
            streamId = static_cast<uint32_t>(GetLittleEndian(data.data(), 4));
        } else if (id == InnerStreamKey) {
            streamKey = data;
        }
    }
}

std::optional<Failure> Read(std::span<const uint8_t> bytes, const KdbxKey& key, KdbxDatabase& database) {
    Cursor in(bytes);
    OuterHeader header;
    if (std::optional<Failure> failure = ReadOuterHeader(in, header)) return failure;
    database.majorVersion = header.major;
    database.minorVersion = header.minor;
    // The rounds and memory come from the file, so they are checked before TransformKey spends any
    // time or memory on them.
    if (std::string problem = KdfProblem(*header.kdf); !problem.empty()) {
        return Failure{KdbxFailure::TooCostly, problem};
    }
    if (bytes.size() > MostKdbxPayloadBytes) {
        return Failure{KdbxFailure::TooCostly, "the file is larger than 256 MiB"};
    }
    std::span<const uint8_t> headerHash, headerMac;
    if (header.major == 4) {
        // Taking both moves the cursor to the first payload block, where ReadHmacBlocks continues.
        if (!in.take(32, headerHash) || !in.take(32, headerMac)) return Truncated;
        auto sha = Botan::HashFunction::create_or_throw("SHA-256");
        sha->update(header.bytes.data(), header.bytes.size());
        // This hash needs no key, so a damaged header is reported as damage before the costly
        // derivation, not mistaken for a wrong password.
        if (!std::equal(headerHash.begin(), headerHash.end(), sha->final().begin())) {
            return Failure{KdbxFailure::Damaged, "the header's hash is wrong: the header is damaged"};
        }
    }
    std::string error;
    std::optional<SecureBytes> composite = CompositeKey(key, error);
    if (!composite) return Failure{KdbxFailure::WrongKey, error};
    const SecureBytes transformed = TransformKey(*header.kdf, *composite);
    const SecureBytes cipherKey = CipherKey(header.masterSeed, transformed);
    SecureBytes payload;
    if (header.major == 4) {
        const SecureBytes baseKey = HmacBaseKey(header.masterSeed, transformed);
        auto hmac = Botan::MessageAuthenticationCode::create_or_throw("HMAC(SHA-256)");
        // Payload blocks count up from 0, so the highest index gives the header a key that no
        // block shares.
        hmac->set_key(BlockHmacKey(UINT64_MAX, baseKey));
        hmac->update(header.bytes.data(), header.bytes.size());
        // The header's hash has already matched, so a mismatch here points to the key. This is
        // where a wrong password shows in version 4.
        if (!hmac->verify_mac(headerMac.data(), headerMac.size())) return WrongKey();
        if (std::optional<Failure> failure = ReadHmacBlocks(in, baseKey, payload)) return failure;
        if (std::optional<Failure> failure = Decrypt(header, cipherKey, payload, false)) return failure;
    } else {
        payload.assign(in.rest().begin(), in.rest().end());
        if (std::optional<Failure> failure = Decrypt(header, cipherKey, payload, true)) return failure;
        // Version 3 has no HMAC; the key is right when the payload decrypts to the 32 bytes the
        // header announced. They are then skipped to reach the blocks.
        if (payload.size() < 32 || !std::equal(header.streamStartBytes.begin(), header.streamStartBytes.end(),
                                               payload.begin())) {
            return WrongKey();
        }
        // A separate buffer, because the cursor reads from `payload` while the blocks are joined;
        // the swap follows once reading is done.
        SecureBytes blocks;
        if (std::optional<Failure> failure =
                ReadHashedBlocks(Cursor(std::span<const uint8_t>(payload).subspan(32)), blocks)) {
            return failure;
        }
        payload.swap(blocks);
    }
    if (header.gzip) {
        SecureBytes unpacked;
        if (std::optional<Failure> failure = Gunzip(payload, unpacked)) return failure;
        payload.swap(unpacked);
    }
    // Version 3 names the inner stream in the outer header. In version 4 the inner header, which
    // lies before the XML inside the decompressed payload, replaces these values.
    uint32_t streamId = header.innerStream;
    std::span<const uint8_t> streamKey = header.protectedStreamKey;
    std::size_t xmlStart = 0;
    if (header.major == 4) {
        Cursor inner(payload);
        if (std::optional<Failure> failure = ReadInnerHeader(inner, streamId, streamKey)) return failure;
        xmlStart = payload.size() - inner.left();
    }
    // Created before ReadXml because in version 4 `streamKey` points into `payload`, whose XML
    // part the parser rewrites; the cipher takes its key from a digest and does not need the span
    // afterwards.
    std::unique_ptr<Botan::StreamCipher> stream = InnerStream(streamId, streamKey);
    return ReadXml(std::span<uint8_t>(payload).subspan(xmlStart), database, stream.get(),
                   header.major == 3 ? header.bytes : std::span<const uint8_t>());
}

}  // namespace

// Gives the first match when a key is repeated, and null when there is none. The pointer is into
// `strings` and is valid only while that vector is unchanged.
const std::string* KdbxEntry::string(std::string_view key) const {
    for (const auto& [name, value] : strings) {
        if (name == key) return &value;
    }
    return nullptr;
}

bool LooksLikeKdbx(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && GetLittleEndian(bytes.data(), 4) == KdbxSignature1 &&
           GetLittleEndian(bytes.data() + 4, 4) == KdbxSignature2;
}

// Turns every standard exception into a failure, so errors thrown by Botan also reach the caller
// as an outcome. The database is handed over only on success; entries gathered before a failure
// are dropped.
KdbxReadOutcome ReadKdbx(std::span<const uint8_t> bytes, const KdbxKey& key) {
    KdbxReadOutcome outcome;
    KdbxDatabase database;
    std::optional<Failure> failure;
    try {
        failure = Read(bytes, key, database);
    } catch (const std::bad_alloc&) {
        failure = Failure{KdbxFailure::TooCostly, "there is not enough memory to read it"};
    } catch (const std::exception& e) {
        failure = Failure{KdbxFailure::Damaged, std::string("it is damaged (") + e.what() + ")"};
    }
    if (failure) {
        outcome.failure = failure->kind;
        outcome.error = failure->error;
        return outcome;
    }
    outcome.database = std::move(database);
    return outcome;
}

std::string KdbxTimeAsStoredDate(int64_t seconds) {
    using namespace std::chrono;
    const int64_t unix = seconds - UnixEpochSeconds;
    // Division in C++ rounds toward zero, so times before 1970 are shifted to round down: one
    // second before 1970 gives (-1 - 86399) / 86400 = -1, which is 69/12/31, not 70/01/01.
    const year_month_day date{sys_days(days(unix >= 0 ? unix / 86400 : (unix - 86399) / 86400))};
    char text[9];
    // Writes YY/MM/DD, eight characters and the terminator. The century is lost, and the second
    // modulo keeps the two digits non-negative for negative years.
    std::snprintf(text, sizeof text, "%02d/%02u/%02u", ((static_cast<int>(date.year()) % 100) + 100) % 100,
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<int64_t> KdbxTimeOfStoredDate(std::string_view stored) {
    if (stored.size() != 8 || stored[2] != '/' || stored[5] != '/') return std::nullopt;
    // Returns -1 unless both characters are digits, which the range checks below then reject.
    auto two = [&](std::size_t at) -> int {
        if (stored[at] < '0' || stored[at] > '9' || stored[at + 1] < '0' || stored[at + 1] > '9') return -1;
        return (stored[at] - '0') * 10 + (stored[at + 1] - '0');
    };
    const int yy = two(0), mm = two(3), dd = two(6);
    if (yy < 0 || mm < 1 || mm > 12 || dd < 1) return std::nullopt;
    // Two-digit years cover 1970 to 2069: 69 becomes 2069 and 70 becomes 1970. A date outside that
    // span does not survive the trip through KdbxTimeAsStoredDate and back.
    const std::chrono::year_month_day date{std::chrono::year(yy < 70 ? 2000 + yy : 1900 + yy),
                                           std::chrono::month(static_cast<unsigned>(mm)),
                                           std::chrono::day(static_cast<unsigned>(dd))};
    // Catches days the month does not have, such as 23/02/29, which the checks above let through.
    if (!date.ok()) return std::nullopt;
    // Uses noon of that day, so a shift of a few hours either way still falls on the same date.
    // "70/01/01" gives 43200 + 62135596800 = 62135640000.
    return std::chrono::sys_days(date).time_since_epoch().count() * 86400 + 12 * 3600 + UnixEpochSeconds;
}

}  // namespace exchange
