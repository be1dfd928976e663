/*
 * Packs the sync state into bytes and back: a magic and a kind byte, then a body with the secret,
 * the file count and, for each file, its path and digests. With a key the body is sealed behind a
 * random nonce, without one it follows in the clear. The body carries no field marks, so Parse and
 * the writer must agree on each width and on the order.
 */
#include "exchange/kdbx_sync_state.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/book_key.h"
#include "exchange/kdbx_format.h"
#include "exchange/kdbx_writer.h"

namespace exchange {

namespace {

constexpr char Magic[8] = {'K', 'I', 'V', 'S', 'Y', 'N', 'C', '1'};
constexpr uint8_t Plain = 0;
constexpr uint8_t Encrypted = 1;
constexpr std::size_t NonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

std::optional<KdbxSyncState> Parse(std::span<const uint8_t> bytes) {
    KdbxSyncState state;
    std::size_t at = 0;
    // Hands out the next n bytes, or null when fewer are left. As `at` stays within the size, the
    // subtraction cannot wrap.
    auto take = [&](std::size_t n) -> const uint8_t* {
        if (bytes.size() - at < n) return nullptr;
        const uint8_t* p = bytes.data() + at;
        at += n;
        return p;
    };
    const uint8_t* secret = take(BookSecretSize);
    const uint8_t* files = take(4);
    if (!secret || !files) return std::nullopt;
    state.secret.assign(secret, secret + BookSecretSize);
    for (uint64_t file = GetLittleEndian(files, 4); file > 0; --file) {
        const uint8_t* pathSize = take(2);
        if (!pathSize) return std::nullopt;
        const uint8_t* path = take(GetLittleEndian(pathSize, 2));
        const uint8_t* count = take(4);
        if (!path || !count) return std::nullopt;
        const uint64_t digests = GetLittleEndian(count, 4);
        // Dividing the bytes left, rather than multiplying the count, avoids an overflow and
        // bounds the resize and the copy below by bytes really present.
        if (digests > (bytes.size() - at) / sizeof(core::RecordDigest)) return std::nullopt;
        // A path met twice keeps the later list.
        std::vector<core::RecordDigest>& base =
            state.bases[std::string(reinterpret_cast<const char*>(path), GetLittleEndian(pathSize, 2))];
        base.resize(digests);
        if (digests > 0) {
            std::memcpy(base.data(), take(digests * sizeof(core::RecordDigest)), digests * sizeof(core::RecordDigest));
        }
    }
    if (at != bytes.size()) return std::nullopt;
    return state;
}

}  // namespace

// A keyed BLAKE2b of a fixed text, with the book's key as its key, so this file is not sealed with
// the book's key itself. Changing the text makes encrypted states already written unreadable.
SecureBytes KdbxSyncStateKey(const unsigned char* bookKey) {
    static const char context[] = "kivrolen kdbx sync state";
    SecureBytes key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(context), sizeof context - 1,
                       bookKey, core::BookKeySize);
    return key;
}

KdbxSyncState NewKdbxSyncState() {
    KdbxSyncState state;
    state.secret.resize(BookSecretSize);
    randombytes_buf(state.secret.data(), state.secret.size());
    return state;
}

std::string KdbxSyncStatePath(const std::string& bookPath) {
    return std::filesystem::path(bookPath).replace_extension(".kdbx-sync").string();
}

std::optional<KdbxSyncState> ReadKdbxSyncState(std::span<const uint8_t> bytes, const SecureBytes* key) {
    if (bytes.size() < sizeof Magic + 1 || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) return std::nullopt;
    const uint8_t kind = bytes[sizeof Magic];
    std::span<const uint8_t> body = bytes.subspan(sizeof Magic + 1);
    // The kind must match the caller's key: a plain file offered with a key is refused, as is an
    // encrypted one without.
    if (kind == Plain && !key) return Parse(body);
    if (kind != Encrypted || !key || body.size() < NonceSize + TagSize) return std::nullopt;
    SecureBytes plain(body.size() - NonceSize - TagSize);
    unsigned long long length = 0;
    // The nine bytes before the body are authenticated with it, so a changed magic or kind byte
    // would fail the tag.
    const int status = crypto_aead_xchacha20poly1305_ietf_decrypt(
        plain.data(), &length, nullptr, body.data() + NonceSize, body.size() - NonceSize, bytes.data(),
        sizeof Magic + 1, body.data(), key->data());
    if (status != 0) return std::nullopt;
    return Parse(plain);
}

std::vector<uint8_t> WriteKdbxSyncState(const KdbxSyncState& state, const SecureBytes* key) {
    // The secret goes in without a length and Parse takes exactly BookSecretSize bytes, so another
    // size would shift all that follows.
    SecureBytes body(state.secret.begin(), state.secret.end());
    std::vector<uint8_t> number;
    PutU32(number, static_cast<uint32_t>(state.bases.size()));
    body.insert(body.end(), number.begin(), number.end());
    for (const auto& [path, digests] : state.bases) {
        // Low byte first: a 300-byte path gives 0x2C, 0x01.
        body.push_back(static_cast<uint8_t>(path.size() & 0xFF));
        body.push_back(static_cast<uint8_t>(path.size() >> 8));
        body.insert(body.end(), path.begin(), path.end());
        number.clear();
        PutU32(number, static_cast<uint32_t>(digests.size()));
        body.insert(body.end(), number.begin(), number.end());
        for (const core::RecordDigest& digest : digests) body.insert(body.end(), digest.begin(), digest.end());
    }
    std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
    out.push_back(key ? Encrypted : Plain);
    if (!key) {
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
    const std::size_t header = out.size();
    out.resize(header + NonceSize + body.size() + TagSize);
    // A fresh nonce for each write, since the same key may seal many states and a repeated nonce
    // would break the cipher.
    randombytes_buf(out.data() + header, NonceSize);
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + header + NonceSize, nullptr, body.data(), body.size(),
                                               out.data(), header, nullptr, out.data() + header, key->data());
    return out;
}

bool ForgetKdbxSyncState(const std::string& bookPath) {
    // A state that was not there counts as forgotten.
    return std::remove(KdbxSyncStatePath(bookPath).c_str()) == 0 || errno == ENOENT;
}

}  // namespace exchange
