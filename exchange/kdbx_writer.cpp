/*
 * Turns records into the bytes of a KeePass file. WriteKdbx checks the texts, sorts the records
 * into a tree of groups and writes that tree as XML, running the passwords through one inner
 * cipher stream; it then puts the inner header before the XML, compresses both and hands them to
 * SealKdbx. SealKdbx derives the keys, writes the outer header with its hash and MAC, and encrypts
 * the payload into authenticated blocks. Digests and UUIDs are keyed with the book's secret, so
 * they repeat from run to run, while the seeds and nonces are drawn anew.
 */
#include "exchange/kdbx_writer.h"

#include <botan/base64.h>
#include <botan/hash.h>
#include <botan/mac.h>
#include <botan/stream_cipher.h>
#include <botan/system_rng.h>
#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <map>

#include "exchange/kdbx_format.h"
#include "exchange/kdbx_import.h"
#include "platform/text_codec.h"

namespace exchange {

namespace {

// The seconds from 0001-01-01 to 1970-01-01: 719162 days of 86400 seconds. KdbxNow adds them to
// the system clock's Unix time.
constexpr int64_t UnixEpochSeconds = 62135596800;
constexpr std::size_t BlockSize = 1u << 20;

std::vector<uint8_t> RandomBytes(std::size_t n) {
    std::vector<uint8_t> bytes(n);
    Botan::system_rng().randomize(bytes.data(), bytes.size());
    return bytes;
}

// One id byte, a four-byte size, then the data; the outer and the inner header are both built of
// these. A field without data still takes five bytes.
void PutField(std::vector<uint8_t>& out, uint8_t id, std::span<const uint8_t> data) {
    out.push_back(id);
    PutU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// Works byte by byte, which UTF-8 allows: the bytes of a multi-byte character are all 0x80 or
// above and match no case here.
void Escape(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\r': break;  // the book's "\r\n" is KeePass's "\n"
            default: out += c;
        }
    }
}

std::string Base64(const uint8_t* data, std::size_t size) { return Botan::base64_encode(data, size); }

// The time goes in as the Base64 of its eight bytes, always twelve characters, not as a readable
// date.
std::string TimeText(int64_t seconds) {
    std::vector<uint8_t> bytes;
    PutU64(bytes, static_cast<uint64_t>(seconds));
    return Base64(bytes.data(), bytes.size());
}

// The XML, protected values run through the inner stream in document order.
class XmlWriter {
public:
    explicit XmlWriter(Botan::StreamCipher& stream) : stream_(stream) {}

    std::string& text() { return xml_; }

    void open(const char* element) { (((xml_ += '<') += element) += '>'); }
    void close(const char* element) { ((xml_ += "</") += element) += '>'; }
    // Only the value is escaped; the name goes in as it stands and must be a valid element name.
    void element(const char* name, std::string_view value) {
        open(name);
        Escape(xml_, value);
        close(name);
    }
    // A protected value moves the shared stream on by its length, so a reader must decrypt the
    // protected values in the order they stand in the XML. Adding, dropping or reordering one
    // changes the ciphertext of those after it.
    void string(std::string_view key, std::string_view value, bool protect) {
        xml_ += "<String><Key>";
        Escape(xml_, key);
        xml_ += "</Key>";
        if (protect) {
            std::string plain;
            // A protected value bypasses Escape, so the carriage returns are dropped here, before
            // encryption, to give the same line breaks as in a plain value.
            for (char c : value) {
                if (c != '\r') plain += c;
            }
            stream_.cipher1(reinterpret_cast<uint8_t*>(plain.data()), plain.size());
            xml_ += "<Value Protected=\"True\">";
            // Base64 has none of the characters XML reserves, so it needs no escaping.
            xml_ += Base64(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
            Botan::secure_scrub_memory(plain.data(), plain.size());
        } else {
            xml_ += "<Value>";
            Escape(xml_, value);
        }
        xml_ += "</Value></String>";
    }
    // Without an expiry the ExpiryTime element is still written, filled with the creation time,
    // and Expires set to False tells readers to ignore it.
    void times(int64_t created, std::optional<int64_t> expires) {
        const std::string time = TimeText(created);
        open("Times");
        element("CreationTime", time);
        element("LastModificationTime", time);
        element("LastAccessTime", time);
        element("ExpiryTime", expires ? TimeText(*expires) : time);
        element("Expires", expires ? "True" : "False");
        element("UsageCount", "0");
        element("LocationChanged", time);
        close("Times");
    }
    void uuid(const KdbxUuid& id) { element("UUID", Base64(id.data(), id.size())); }

private:
    // Held by reference: the stream must outlive the writer and be used for nothing else
    // meanwhile, or its position would no longer match the XML.
    Botan::StreamCipher& stream_;
    std::string xml_;
};

// Groups from the User Categories, each with its records' indices.
struct Group {
    std::string name;
    // Indices into the records given to WriteKdbx, which are also the indices of their UUIDs.
    std::vector<std::size_t> records;
    // Ordered by name, so subgroups are written in name order, not in the order the records first
    // mention them.
    std::map<std::string, Group> children;
};

// "Work/Mail" gives "Work", "Mail", and an empty category gives no names, which leaves the record
// in the root. Empty parts are kept: "a//b" gives "a", "", "b".
std::vector<std::string> PathOf(const std::string& category) {
    std::vector<std::string> path;
    if (category.empty()) return path;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = category.find('/', start);
        path.push_back(category.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return path;
        start = slash + 1;
    }
}

// Depends on the path and the secret alone, so a group keeps its UUID whatever its records are,
// and gets a new one when it or a group above it is renamed.
KdbxUuid GroupUuid(const std::string& path, const SecureBytes& secret) {
    KdbxUuid uuid;
    const std::string input = "group:" + path;
    crypto_generichash(uuid.data(), uuid.size(), reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                       secret.data(), secret.size());
    return uuid;
}

struct EntryWriter {
    std::span<const RecordFields> records;
    const std::vector<KdbxUuid>& uuids;
    const SecureBytes& secret;
    int64_t now;
    XmlWriter& xml;

    // Writes nine of the ten fields; the tenth, the category, is carried by the group the entry
    // stands in.
    void entry(std::size_t index) {
        const RecordFields& fields = records[index];
        xml.open("Entry");
        xml.uuid(uuids[index]);
        std::optional<int64_t> expires = KdbxTimeOfStoredDate(fields[core::ExpiryField]);
        // A Date that gives no time falls back to the export's time. The Date's own text is
        // written below as well, even when empty, so the fallback can be told from a real Date.
        xml.times(KdbxTimeOfStoredDate(fields[core::DateField]).value_or(now), expires);
        xml.string(KdbxTitle, fields[core::LockedDestinationField], false);
        xml.string(KdbxUserName, fields[core::UserNameField], false);
        xml.string(KdbxPassword, fields[core::Password1Field], true);
        xml.string(KdbxNotes, fields[core::NotesField], false);
        xml.string(KdbxUrl, "", false);
        xml.string(core::FieldName(core::DateField), fields[core::DateField], false);
        // These are left out when empty. Of the four only the two passwords are protected.
        for (int field : {core::Password2Field, core::Password3Field, core::TypeField, core::ExpiryField}) {
            const std::string& text = fields[static_cast<std::size_t>(field)];
            if (!text.empty()) xml.string(core::FieldName(field), text, field != core::TypeField && field != core::ExpiryField);
        }
        xml.close("Entry");
    }

    // Writes the group's own entries, then its subgroups. The root's path is empty, so "Work/Mail"
    // is hashed as "/Work/Mail", while the Name element gets only "Mail".
    void group(const Group& group, const std::string& path, const std::string& name) {
        xml.open("Group");
        xml.uuid(GroupUuid(path, secret));
        xml.element("Name", name);
        xml.times(now, std::nullopt);
        xml.element("IsExpanded", "True");
        for (std::size_t index : group.records) entry(index);
        for (const auto& [childName, child] : group.children) {
            this->group(child, path + "/" + childName, childName);
        }
        xml.close("Group");
    }
};

// The fastest level: a full book's export takes half the time of the default level,
// for a file an eighth larger.
std::vector<uint8_t> Gzip(std::span<const uint8_t> in) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is the most the output can take, so a single deflate call with Z_FINISH can
    // complete it; the vector is then cut to the bytes written.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(in.size())));
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Why the record's texts cannot go into XML, or empty: XML takes UTF-8 and no control
// character but the tab and the line breaks.
std::string XmlProblem(const RecordFields& fields) {
    for (int field = 0; field < core::CardFieldCount; ++field) {
        const std::string& text = fields[static_cast<std::size_t>(field)];
        if (!platform::IsValidUtf8(text)) return core::FieldName(field) + " is not UTF-8 text";
        for (char c : text) {
            // Without the cast a signed char would make the bytes of non-ASCII characters
            // negative, and they would pass for control characters.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') {
                return core::FieldName(field) + " holds a control character";
            }
        }
    }
    return {};
}

}  // namespace

// Times a run of two passes over the real memory size and scales it. If the run takes 0.1 s, a
// pass costs 0.05 s, and a target of 1000 ms gives 20 passes. The count is rounded down and
// depends on the machine and its load.
KdbxKdf CalibratedExportKdf(std::chrono::milliseconds target) {
    KdbxKdf kdf;
    kdf.kind = KdbxKdfKind::Argon2id;
    kdf.seed = RandomBytes(32);
    kdf.memoryBytes = ExportArgon2MemoryBytes;
    kdf.parallelism = ExportArgon2Parallelism;
    kdf.iterations = 2;
    const SecureBytes probe(32);
    const auto start = std::chrono::steady_clock::now();
    TransformKey(kdf, probe);
    const double perPass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 2;
    // The floor keeps a run too short for the clock from dividing by zero.
    const double passes = std::chrono::duration<double>(target).count() / std::max(perPass, 1e-6);
    kdf.iterations = std::max<uint64_t>(2, static_cast<uint64_t>(passes));
    return kdf;
}

// Sync bases hold these digests and entry UUIDs derive from them, so a change to the field order,
// the size prefix or the key makes every record look changed.
core::RecordDigest DigestOf(const RecordFields& fields, const SecureBytes& secret) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, secret.data(), secret.size(), sizeof(core::RecordDigest));
    for (const std::string& field : fields) {
        // The size before each text keeps the field boundaries in the digest: "ab", "c" and "a",
        // "bc" would otherwise hash alike.
        std::vector<uint8_t> size;
        PutU32(size, static_cast<uint32_t>(field.size()));
        crypto_generichash_update(&state, size.data(), size.size());
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(field.data()), field.size());
    }
    core::RecordDigest digest;
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

// The occurrence keeps the UUIDs of identical records apart: two equal records hash the same
// digest followed by 0 and by 1.
KdbxUuid EntryUuidOf(const core::RecordDigest& digest, uint32_t occurrence, const SecureBytes& secret) {
    std::vector<uint8_t> input(digest.begin(), digest.end());
    PutU32(input, occurrence);
    KdbxUuid uuid;
    crypto_generichash(uuid.data(), uuid.size(), input.data(), input.size(), secret.data(), secret.size());
    return uuid;
}

int64_t KdbxNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() +
           UnixEpochSeconds;
}

std::optional<std::vector<uint8_t>> WriteKdbx(std::span<const RecordFields> records, const KdbxKey& key,
                                              KdbxKdf kdf, const SecureBytes& secret, int64_t now,
                                              std::string& error) {
    std::vector<KdbxUuid> uuids;
    uuids.reserve(records.size());
    // How often each digest has come up so far; the count before the increment is the record's
    // occurrence.
    std::map<core::RecordDigest, uint32_t> seen;
    Group root;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // One unusable record fails the whole export, before any key is derived. The message
        // counts records from 1.
        if (std::string problem = XmlProblem(records[i]); !problem.empty()) {
            error = "record " + std::to_string(i + 1) + " (\"" + records[i][core::LockedDestinationField] +
                    "\") cannot go into a KeePass file: " + problem;
            return std::nullopt;
        }
        const core::RecordDigest digest = DigestOf(records[i], secret);
        uuids.push_back(EntryUuidOf(digest, seen[digest]++, secret));
        Group* group = &root;
        // Walks down from the root, creating the groups not yet there, so records of one category
        // meet in one group.
        for (const std::string& name : PathOf(records[i][core::CategoryField])) group = &group->children[name];
        group->records.push_back(i);
    }
    const std::vector<uint8_t> streamKey = RandomBytes(64);
    auto sha512 = Botan::HashFunction::create_or_throw("SHA-512");
    sha512->update(streamKey);
    // SHA-512 gives 64 bytes: the first 32 are the stream's key, the next 12 its nonce, and the
    // last 20 go unused.
    const SecureBytes streamSeed = sha512->final();
    auto stream = Botan::StreamCipher::create_or_throw("ChaCha(20)");
    stream->set_key(streamSeed.data(), 32);
    stream->set_iv(streamSeed.data() + 32, 12);

    XmlWriter xml(*stream);
    // An estimate to save regrowing the text: ten records reserve 16,096 bytes.
    xml.text().reserve(records.size() * 1200 + 4096);
    xml.text() += "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<KeePassFile>";
    xml.open("Meta");
    xml.element("Generator", "Kivrolen");
    xml.element("DatabaseName", "Kivrolen");
    xml.element("RecycleBinEnabled", "False");
    xml.close("Meta");
    xml.open("Root");
    EntryWriter writer{records, uuids, secret, now, xml};
    writer.group(root, "", "Root");
    xml.close("Root");
    xml.close("KeePassFile");

    // The inner header carries the stream's key in front of the XML, so that key is itself
    // encrypted with the payload.
    std::vector<uint8_t> inner;
    std::vector<uint8_t> id;
    PutU32(id, ChaCha20Stream);
    PutField(inner, InnerStreamId, id);
    PutField(inner, InnerStreamKey, streamKey);
    PutField(inner, InnerEnd, {});
    inner.insert(inner.end(), xml.text().begin(), xml.text().end());
    // The XML and the inner buffer hold the unprotected fields in the clear, and the inner buffer
    // the stream key too, so each is wiped once copied or compressed.
    Botan::secure_scrub_memory(xml.text().data(), xml.text().size());
    const std::vector<uint8_t> packed = Gzip(inner);
    Botan::secure_scrub_memory(inner.data(), inner.size());
    return SealKdbx(packed, key, std::move(kdf), error);
}

std::optional<std::vector<uint8_t>> SealKdbx(std::span<const uint8_t> gzippedPayload, const KdbxKey& key,
                                             KdbxKdf kdf, std::string& error) {
    // The key and the derivation's parameters are checked first, so a refusal costs no derivation
    // and leaves the reason in `error`.
    std::optional<SecureBytes> composite = CompositeKey(key, error);
    if (!composite) return std::nullopt;
    if (std::string problem = KdfProblem(kdf); !problem.empty()) {
        error = problem;
        return std::nullopt;
    }
    const std::vector<uint8_t> masterSeed = RandomBytes(32);
    const std::vector<uint8_t> iv = RandomBytes(12);
    std::vector<uint8_t> out;
    PutU32(out, KdbxSignature1);
    PutU32(out, KdbxSignature2);
    PutU32(out, 0x00040000);
    PutField(out, CipherId, ChaCha20Cipher);
    std::vector<uint8_t> gzip;
    PutU32(gzip, 1);
    PutField(out, CompressionFlags, gzip);
    PutField(out, MasterSeed, masterSeed);
    PutField(out, EncryptionIv, iv);
    PutField(out, KdfParameters, WriteKdfParameters(kdf));
    const uint8_t end[] = {'\r', '\n', '\r', '\n'};
    PutField(out, EndOfHeader, end);

    const SecureBytes transformed = TransformKey(kdf, *composite);
    const SecureBytes baseKey = HmacBaseKey(masterSeed, transformed);
    // Both the hash and the MAC cover the header exactly as it stands in `out`, so they must be
    // taken before either is appended. The hash shows damage without the key; the MAC needs the
    // key.
    auto sha = Botan::HashFunction::create_or_throw("SHA-256");
    sha->update(out);
    const SecureBytes headerHash = sha->final();
    auto hmac = Botan::MessageAuthenticationCode::create_or_throw("HMAC(SHA-256)");
    // Blocks are numbered from 0, so the largest index sets the header's MAC key apart from
    // theirs.
    hmac->set_key(BlockHmacKey(UINT64_MAX, baseKey));
    hmac->update(out);
    const SecureBytes headerMac = hmac->final();
    out.insert(out.end(), headerHash.begin(), headerHash.end());
    out.insert(out.end(), headerMac.begin(), headerMac.end());

    std::vector<uint8_t> encrypted(gzippedPayload.begin(), gzippedPayload.end());
    auto cipher = Botan::StreamCipher::create_or_throw("ChaCha(20)");
    cipher->set_key(CipherKey(masterSeed, transformed));
    cipher->set_iv(iv.data(), iv.size());
    // Encryption comes before the block MACs, which cover the ciphertext, so a reader can check a
    // block before decrypting it.
    cipher->cipher1(encrypted.data(), encrypted.size());
    // Each block adds 36 bytes, a 32-byte MAC and a 4-byte size. The 2 allows for a partial block
    // and the empty last one: 2.5 MiB makes blocks of 1, 1, 0.5 and 0 MiB.
    out.reserve(out.size() + encrypted.size() + (encrypted.size() / BlockSize + 2) * 36);
    // Stops only after writing a block of size 0, which marks the end and is authenticated like
    // the others, so a file cut off between blocks can be told from a whole one.
    for (std::size_t at = 0, index = 0;; ++index) {
        const std::size_t size = std::min(BlockSize, encrypted.size() - at);
        std::vector<uint8_t> prefix;
        PutU64(prefix, index);
        PutU32(prefix, static_cast<uint32_t>(size));
        hmac->set_key(BlockHmacKey(index, baseKey));
        hmac->update(prefix);
        hmac->update(encrypted.data() + at, size);
        const SecureBytes mac = hmac->final();
        out.insert(out.end(), mac.begin(), mac.end());
        // The MAC covers the index and the size, but only the size is stored: the first eight
        // bytes are skipped, since a reader counts the blocks itself. A moved block then fails its
        // MAC.
        out.insert(out.end(), prefix.begin() + 8, prefix.end());
        out.insert(out.end(), encrypted.begin() + static_cast<std::ptrdiff_t>(at),
                   encrypted.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        if (size == 0) break;
    }
    error.clear();
    return out;
}

}  // namespace exchange
