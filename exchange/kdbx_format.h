#pragma once
// What the KDBX reader and writer share: the signature, the header's field numbers,
// the identifiers of ciphers and key derivations, the variant dictionary that holds
// the derivation's parameters, and the keys of the HMAC-checked blocks.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "exchange/kdbx_key.h"
#include "exchange/kdbx_reader.h"

namespace exchange {

inline constexpr uint32_t KdbxSignature1 = 0x9AA2D903;
inline constexpr uint32_t KdbxSignature2 = 0xB54BFB67;

enum KdbxHeaderField : uint8_t {
    EndOfHeader = 0,
    CipherId = 2,
    CompressionFlags = 3,
    MasterSeed = 4,
    TransformSeed = 5,
    TransformRounds = 6,
    EncryptionIv = 7,
    ProtectedStreamKey = 8,
    StreamStartBytes = 9,
    InnerRandomStreamId = 10,
    KdfParameters = 11,
    PublicCustomData = 12,
};

enum KdbxInnerHeaderField : uint8_t { InnerEnd = 0, InnerStreamId = 1, InnerStreamKey = 2, InnerBinary = 3 };

enum KdbxInnerStream : uint32_t { NoInnerStream = 0, Salsa20Stream = 2, ChaCha20Stream = 3 };

inline constexpr KdbxUuid AesCipher = {0x31, 0xc1, 0xf2, 0xe6, 0xbf, 0x71, 0x43, 0x50,
                                       0xbe, 0x58, 0x05, 0x21, 0x6a, 0xfc, 0x5a, 0xff};
inline constexpr KdbxUuid ChaCha20Cipher = {0xd6, 0x03, 0x8a, 0x2b, 0x8b, 0x6f, 0x4c, 0xb5,
                                            0xa5, 0x24, 0x33, 0x9a, 0x31, 0xdb, 0xb5, 0x9a};
inline constexpr KdbxUuid TwofishCipher = {0xad, 0x68, 0xf2, 0x9f, 0x57, 0x6f, 0x4b, 0xb9,
                                           0xa3, 0x6a, 0xd4, 0x7a, 0xf9, 0x65, 0x34, 0x6c};
// AES-KDF has two identifiers: KeePass 2's and the one KDBX 4 writers also use.
inline constexpr KdbxUuid AesKdf = {0xc9, 0xd9, 0xf3, 0x9a, 0x62, 0x8a, 0x44, 0x60,
                                    0xbf, 0x74, 0x0d, 0x08, 0xc1, 0x8a, 0x4f, 0xea};
inline constexpr KdbxUuid AesKdf4 = {0x7c, 0x02, 0xbb, 0x82, 0x79, 0xa7, 0x4a, 0xc0,
                                     0x92, 0x7d, 0x11, 0x4a, 0x00, 0x64, 0x82, 0x38};
inline constexpr KdbxUuid Argon2dKdf = {0xef, 0x63, 0x6d, 0xdf, 0x8c, 0x29, 0x44, 0x4b,
                                        0x91, 0xf7, 0xa9, 0xa4, 0x03, 0xe3, 0x0a, 0x0c};
inline constexpr KdbxUuid Argon2idKdf = {0x9e, 0x29, 0x8b, 0x19, 0x56, 0xdb, 0x47, 0x73,
                                         0xb2, 0x3d, 0xfc, 0x3e, 0xc6, 0xf0, 0xa1, 0xe6};

// The fixed nonce of the Salsa20 inner stream.
inline constexpr uint8_t Salsa20Nonce[8] = {0xE8, 0x30, 0x09, 0x4B, 0x97, 0x20, 0x5D, 0x2A};

// The derivation's parameters from their variant dictionary; none with the reason
// for a malformed one or an unknown derivation.
std::optional<KdbxKdf> ReadKdfParameters(std::span<const uint8_t> bytes, std::string& error);
std::vector<uint8_t> WriteKdfParameters(const KdbxKdf& kdf);

// The HMAC key of block `index` (the header's is all ones) from the master seed and
// the derived key.
SecureBytes HmacBaseKey(std::span<const uint8_t> masterSeed, const SecureBytes& transformed);
SecureBytes BlockHmacKey(uint64_t index, const SecureBytes& baseKey);
// The key of the outer cipher.
SecureBytes CipherKey(std::span<const uint8_t> masterSeed, const SecureBytes& transformed);

// Little-endian numbers.
inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void PutU64(std::vector<uint8_t>& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline uint64_t GetLittleEndian(const uint8_t* bytes, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

}  // namespace exchange
