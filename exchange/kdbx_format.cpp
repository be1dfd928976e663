/*
 * Reads and writes the key derivation's parameters as a list of typed, named entries, and hashes
 * the derived key into the keys for the file's content. ReadKdfParameters expects the layout and
 * number widths that WriteKdfParameters produces, so the two must change together. From the master
 * seed and the transformed key, CipherKey makes the cipher's key and HmacBaseKey the base from
 * which BlockHmacKey makes a key for each block. Whether the parameters are within bounds is not
 * decided here but by KdfProblem.
 */
#include "exchange/kdbx_format.h"

#include <botan/hash.h>

#include <algorithm>

namespace exchange {

namespace {

enum VariantType : uint8_t { VariantEnd = 0, VariantU32 = 0x04, VariantU64 = 0x05, VariantBytes = 0x42 };

// The reader compares only the high byte: 0x0101 would still be read, 0x0200 is refused.
constexpr uint16_t VariantVersion = 0x0100;

// An entry is the type, the name's size, the name, the value's size and the value, both sizes
// being 4 bytes, low byte first. "P" = 2 as a 32-bit number becomes 04, 01 00 00 00, 50, 04 00 00
// 00, 02 00 00 00.
void PutEntry(std::vector<uint8_t>& out, uint8_t type, const std::string& name, const uint8_t* value,
              std::size_t size) {
    out.push_back(type);
    PutU32(out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    PutU32(out, static_cast<uint32_t>(size));
    out.insert(out.end(), value, value + size);
}

// `wide` picks the width and the type tag together, since the reader takes an entry as a number
// only when the two agree.
void PutNumber(std::vector<uint8_t>& out, const std::string& name, uint64_t value, bool wide) {
    std::vector<uint8_t> bytes;
    if (wide) PutU64(bytes, value);
    else PutU32(bytes, static_cast<uint32_t>(value));
    PutEntry(out, wide ? VariantU64 : VariantU32, name, bytes.data(), bytes.size());
}

}  // namespace

// The general error is set up front, so each bare return reports it, and it is cleared only on
// success. Entries of an unknown name are stepped over by their size; a repeated name overwrites
// the earlier value.
std::optional<KdbxKdf> ReadKdfParameters(std::span<const uint8_t> bytes, std::string& error) {
    error = "the key derivation's parameters are malformed";
    if (bytes.size() < 2 || (GetLittleEndian(bytes.data(), 2) >> 8) != (VariantVersion >> 8)) return std::nullopt;
    std::size_t at = 2;
    std::optional<KdbxUuid> uuid;
    std::vector<uint8_t> seed;
    std::optional<uint64_t> rounds, iterations, memory, parallelism, version;
    while (true) {
        if (at >= bytes.size()) return std::nullopt;
        const uint8_t type = bytes[at++];
        if (type == VariantEnd) break;
        // `at` never passes the end, so the remainder cannot wrap below zero. Sizes from the file
        // are compared with that remainder before anything is read; the + 4 after the name covers
        // the value's own size field.
        if (bytes.size() - at < 4) return std::nullopt;
        const uint64_t nameSize = GetLittleEndian(&bytes[at], 4);
        at += 4;
        if (bytes.size() - at < nameSize + 4) return std::nullopt;
        const std::string name(reinterpret_cast<const char*>(&bytes[at]), nameSize);
        at += nameSize;
        const uint64_t valueSize = GetLittleEndian(&bytes[at], 4);
        at += 4;
        if (bytes.size() - at < valueSize) return std::nullopt;
        std::span<const uint8_t> value = bytes.subspan(at, valueSize);
        at += valueSize;
        const bool number = (type == VariantU32 && valueSize == 4) || (type == VariantU64 && valueSize == 8);
        const uint64_t n = number ? GetLittleEndian(value.data(), static_cast<int>(valueSize)) : 0;
        if (name == "$UUID" && type == VariantBytes && valueSize == 16) {
            uuid.emplace();
            std::copy(value.begin(), value.end(), uuid->begin());
        } else if (name == "S" && type == VariantBytes) {
            seed.assign(value.begin(), value.end());
        } else if (number && name == "R") {
            rounds = n;
        } else if (number && name == "I") {
            iterations = n;
        } else if (number && name == "M") {
            memory = n;
        } else if (number && name == "P") {
            parallelism = n;
        } else if (number && name == "V") {
            version = n;
        } else if ((name == "K" || name == "A") && valueSize > 0) {
            // TransformKey passes Argon2 neither of these, so ignoring them would derive a wrong
            // key. An empty value changes nothing and is let through.
            error = "the Argon2 secret key and associated data are not supported";
            return std::nullopt;
        }
    }
    // Checked only after the loop because the entries may come in any order.
    if (!uuid) return std::nullopt;
    KdbxKdf kdf;
    kdf.seed = std::move(seed);
    if (*uuid == AesKdf || *uuid == AesKdf4) {
        if (!rounds) return std::nullopt;
        kdf.kind = KdbxKdfKind::AesKdf;
        kdf.iterations = *rounds;
    } else if (*uuid == Argon2dKdf || *uuid == Argon2idKdf) {
        if (!iterations || !memory || !parallelism) return std::nullopt;
        // A missing version is accepted; only one that is given and differs is refused.
        if (version && *version != 0x13) {
            error = "only version 1.3 of Argon2 is supported";
            return std::nullopt;
        }
        kdf.kind = *uuid == Argon2dKdf ? KdbxKdfKind::Argon2d : KdbxKdfKind::Argon2id;
        kdf.iterations = *iterations;
        kdf.memoryBytes = *memory;
        // Clamped rather than cut: 2^32 + 1 would shrink to 1 lane and look valid, while
        // UINT32_MAX is turned down by KdfProblem.
        kdf.parallelism = static_cast<uint32_t>(std::min<uint64_t>(*parallelism, UINT32_MAX));
    } else {
        error = "the key derivation is not one of AES-KDF, Argon2d and Argon2id";
        return std::nullopt;
    }
    error.clear();
    return kdf;
}

std::vector<uint8_t> WriteKdfParameters(const KdbxKdf& kdf) {
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(VariantVersion & 0xFF));
    out.push_back(static_cast<uint8_t>(VariantVersion >> 8));
    // AES-KDF is written under AesKdf4 even if it was read under AesKdf; the reader takes both.
    const KdbxUuid& uuid = kdf.kind == KdbxKdfKind::AesKdf    ? AesKdf4
                           : kdf.kind == KdbxKdfKind::Argon2d ? Argon2dKdf
                                                              : Argon2idKdf;
    PutEntry(out, VariantBytes, "$UUID", uuid.data(), uuid.size());
    if (kdf.kind == KdbxKdfKind::AesKdf) {
        PutNumber(out, "R", kdf.iterations, true);
    } else {
        PutNumber(out, "V", 0x13, false);
        PutNumber(out, "I", kdf.iterations, true);
        PutNumber(out, "M", kdf.memoryBytes, true);
        PutNumber(out, "P", kdf.parallelism, false);
    }
    PutEntry(out, VariantBytes, "S", kdf.seed.data(), kdf.seed.size());
    out.push_back(VariantEnd);
    return out;
}

// SHA-512 over seed, transformed key and a final byte 0x01, in that order. The result has 64
// bytes.
SecureBytes HmacBaseKey(std::span<const uint8_t> masterSeed, const SecureBytes& transformed) {
    auto hash = Botan::HashFunction::create_or_throw("SHA-512");
    hash->update(masterSeed.data(), masterSeed.size());
    hash->update(transformed);
    hash->update(0x01);
    return hash->final();
}

// The index goes in first, as 8 bytes with the low byte first, so equal blocks at different places
// get different keys.
SecureBytes BlockHmacKey(uint64_t index, const SecureBytes& baseKey) {
    auto hash = Botan::HashFunction::create_or_throw("SHA-512");
    std::vector<uint8_t> number;
    PutU64(number, index);
    hash->update(number);
    hash->update(baseKey);
    return hash->final();
}

SecureBytes CipherKey(std::span<const uint8_t> masterSeed, const SecureBytes& transformed) {
    auto hash = Botan::HashFunction::create_or_throw("SHA-256");
    hash->update(masterSeed.data(), masterSeed.size());
    hash->update(transformed);
    return hash->final();
}

}  // namespace exchange
