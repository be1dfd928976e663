#pragma once
// The key of a KeePass database and the derivation that makes it the file's key:
// the password and the key file each hashed, the hashes hashed together, then
// AES-KDF or Argon2 with the file's parameters. Shared by the reader and the writer.
#include <botan/secmem.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

using SecureBytes = Botan::secure_vector<uint8_t>;

struct KdbxKey {
    std::optional<std::string> password;  // UTF-8
    std::optional<SecureBytes> keyFile;   // the key file's bytes as they are on disk
};

enum class KdbxKdfKind { AesKdf, Argon2d, Argon2id };

struct KdbxKdf {
    KdbxKdfKind kind = KdbxKdfKind::Argon2id;
    std::vector<uint8_t> seed;  // AES-KDF's seed, Argon2's salt
    uint64_t iterations = 0;    // AES-KDF's rounds, Argon2's passes
    uint64_t memoryBytes = 0;   // Argon2 only
    uint32_t parallelism = 1;   // Argon2 only
};

// Limits on what a file may ask of this machine, checked before any work: Argon2
// above 1 GiB or 64 lanes, or a derivation that would take over a minute here
// (Argon2 passes a little over 1.3 GiB a second on one core, AES-KDF some 60
// million rounds a second).
inline constexpr uint64_t MostArgon2MemoryBytes = 1ull << 30;
inline constexpr uint32_t MostArgon2Parallelism = 64;
inline constexpr uint64_t MostArgon2MibPasses = 80'000;
inline constexpr uint64_t MostAesKdfRounds = 3'600'000'000ull;

// Why the derivation cannot be run, or empty when it can.
std::string KdfProblem(const KdbxKdf& kdf);

// The 32 bytes a key file stands for: the key of an XML key file (version 1.0 base64,
// 2.0 hex with its check hash), 32 raw bytes, 64 hexadecimal digits, or the SHA-256 of
// any other file. None, with the reason, for a version 2.0 file whose hash is wrong.
std::optional<SecureBytes> KeyFileKey(const SecureBytes& file, std::string& error);

// SHA-256 over the hashes of the key's parts. None when the key has no part or its
// key file is malformed (error says why).
std::optional<SecureBytes> CompositeKey(const KdbxKey& key, std::string& error);

// The derived 32 bytes. The kdf must have passed KdfProblem.
SecureBytes TransformKey(const KdbxKdf& kdf, const SecureBytes& composite);

}  // namespace exchange
