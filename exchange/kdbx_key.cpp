/*
 * Turns a password and a key file into the 32-byte key that the rest of the KDBX key derivation
 * starts from. CompositeKey joins the two parts, with KeyFileKey recognising the key file's form,
 * and TransformKey then runs the slow derivation over the result. TransformKey checks no
 * parameters itself, so KdfProblem has to pass them first.
 */
#include "exchange/kdbx_key.h"

#include <botan/argon2.h>
#include <botan/base64.h>
#include <botan/block_cipher.h>
#include <botan/hash.h>
#include <botan/hex.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace exchange {

namespace {

SecureBytes Sha256(const uint8_t* data, std::size_t size) {
    auto hash = Botan::HashFunction::create_or_throw("SHA-256");
    hash->update(data, size);
    return hash->final();
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // The casts matter: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Blanks and line breaks between digits are allowed. Demanding 64 digits means 32 bytes, and an
// odd count never reaches the decoder.
std::optional<SecureBytes> HexKey(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (!IsHexDigit(c)) return std::nullopt;
        digits += c;
    }
    if (digits.size() != 64) return std::nullopt;
    return Botan::hex_decode_locked(digits);
}

// The key of an XML key file, none when the file is not one, an error when it is one
// but damaged.
std::optional<SecureBytes> XmlKey(const SecureBytes& file, std::string& error) {
    // A file above 1 MiB is not parsed as XML; KeyFileKey then goes on to hash it whole.
    if (file.size() > (1u << 20)) return std::nullopt;
    pugi::xml_document document;
    if (!document.load_buffer(file.data(), file.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
    pugi::xml_node root = document.child("KeyFile");
    pugi::xml_node data = root.child("Key").child("Data");
    if (!root || !data) return std::nullopt;
    const std::string version = root.child("Meta").child_value("Version");
    const std::string text = data.child_value();
    // Version 2 files hold the key in hexadecimal; any other version, or none, is read as base64.
    if (version.rfind("2.", 0) == 0) {
        std::optional<SecureBytes> key = HexKey(text);
        if (!key) {
            error = "the key file's key is not 32 bytes in hexadecimal";
            return std::nullopt;
        }
        const std::string check = data.attribute("Hash").value();
        SecureBytes hash = Sha256(key->data(), key->size());
        // The check value is the first 4 bytes of the key's SHA-256, 8 hex digits in either case.
        // A file without it is accepted.
        if (!check.empty() && !EqualIgnoringCase(check, Botan::hex_encode(hash.data(), 4))) {
            error = "the key file's check hash does not match its key";
            return std::nullopt;
        }
        return key;
    }
    // base64_decode throws on malformed text; catching that gives it the same error as a key of
    // the wrong length.
    try {
        SecureBytes key = Botan::base64_decode(text);
        if (key.size() == 32) return key;
    } catch (const std::exception&) {
    }
    error = "the key file's key is not 32 bytes in base64";
    return std::nullopt;
}

}  // namespace

std::string KdfProblem(const KdbxKdf& kdf) {
    if (kdf.kind == KdbxKdfKind::AesKdf) {
        if (kdf.seed.size() != 32) return "the AES-KDF seed is not 32 bytes";
        if (kdf.iterations > MostAesKdfRounds) {
            return "the key derivation asks for " + std::to_string(kdf.iterations) +
                   " AES-KDF rounds, which would take over a minute";
        }
        return {};
    }
    if (kdf.seed.size() < 8 || kdf.seed.size() > 1024) return "the Argon2 salt is not 8 to 1024 bytes";
    if (kdf.memoryBytes > MostArgon2MemoryBytes) {
        return "the key derivation asks for " + std::to_string(kdf.memoryBytes >> 20) +
               " MiB of memory, more than 1024 MiB";
    }
    if (kdf.parallelism == 0 || kdf.parallelism > MostArgon2Parallelism) {
        return "the key derivation asks for " + std::to_string(kdf.parallelism) + " lanes, not 1 to 64";
    }
    const uint64_t kib = kdf.memoryBytes / 1024;
    // Argon2 needs 8 KiB for each lane, so 4 lanes need 32 KiB. As the lanes are at least 1 by
    // now, `kib` is at least 8 from here on, which the division below depends on.
    if (kib < 8ull * kdf.parallelism) return "the Argon2 memory is too small for its lanes";
    if (kdf.iterations == 0) return "the Argon2 iterations are 0";
    // Bounds memory times passes: at 64 MiB `kib` is 65536, and the most passes allowed are
    // MostArgon2MibPasses / 64.
    if (kdf.iterations > MostArgon2MibPasses * 1024 / kib) {
        return "the key derivation asks for " + std::to_string(kdf.iterations) + " Argon2 passes over " +
               std::to_string(kdf.memoryBytes >> 20) + " MiB, which would take over a minute";
    }
    return {};
}

// The forms are tried in a fixed order: XML, 32 raw bytes, 64 hex digits, and last the hash of the
// whole file. A damaged XML key file stops with its error instead of being hashed, so `error` must
// be empty before XmlKey runs.
std::optional<SecureBytes> KeyFileKey(const SecureBytes& file, std::string& error) {
    error.clear();
    std::optional<SecureBytes> key = XmlKey(file, error);
    if (key || !error.empty()) return key;
    if (file.size() == 32) return file;
    if (file.size() == 64) {
        std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
        if (std::all_of(text.begin(), text.end(), IsHexDigit)) return HexKey(text);
    }
    return Sha256(file.data(), file.size());
}

std::optional<SecureBytes> CompositeKey(const KdbxKey& key, std::string& error) {
    if (!key.password && !key.keyFile) {
        error = "neither a password nor a key file was given";
        return std::nullopt;
    }
    auto hash = Botan::HashFunction::create_or_throw("SHA-256");
    // The password is hashed by itself before it enters the joint hash, while the key file's part
    // goes in as it is, after it. A password that is present but empty still adds its hash, so it
    // gives another key than no password.
    if (key.password) {
        hash->update(Sha256(reinterpret_cast<const uint8_t*>(key.password->data()), key.password->size()));
    }
    if (key.keyFile) {
        std::optional<SecureBytes> part = KeyFileKey(*key.keyFile, error);
        if (!part) return std::nullopt;
        hash->update(*part);
    }
    return hash->final();
}

SecureBytes TransformKey(const KdbxKdf& kdf, const SecureBytes& composite) {
    if (kdf.kind == KdbxKdfKind::AesKdf) {
        auto aes = Botan::BlockCipher::create_or_throw("AES-256");
        aes->set_key(kdf.seed.data(), kdf.seed.size());
        SecureBytes blocks = composite;
        // Encrypts the composite key's 32 bytes in place as two separate 16-byte blocks, once per
        // round, so the time grows with the rounds.
        for (uint64_t round = 0; round < kdf.iterations; ++round) aes->encrypt_n(blocks.data(), blocks.data(), 2);
        return Sha256(blocks.data(), blocks.size());
    }
    SecureBytes out(32);
    const uint8_t mode = kdf.kind == KdbxKdfKind::Argon2d ? 0 : 2;
    // Botan takes the memory in KiB, hence the division. The null pairs are the secret key and
    // associated data, which ReadKdfParameters refuses when they are not empty.
    Botan::argon2(out.data(), out.size(), reinterpret_cast<const char*>(composite.data()), composite.size(),
                  kdf.seed.data(), kdf.seed.size(), nullptr, 0, nullptr, 0, mode, kdf.parallelism,
                  static_cast<std::size_t>(kdf.memoryBytes / 1024), static_cast<std::size_t>(kdf.iterations));
    return out;
}

}  // namespace exchange
