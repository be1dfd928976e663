/*
 * Seals a side file behind a two-byte marker and opens it again, leaving encryption and layout to
 * the routines of the encrypted book. Sealing and unsealing each derive the subkey from the book
 * key and the kind, so both must be given the same kind. Reading the key parameters needs no key.
 */
#include "core/sealed_side_file.h"

#include "core/encrypted_layout.h"

namespace core {

namespace {

// Low byte first: 0xE5C3 is stored as C3 E5.
constexpr uint8_t MarkerBytes[2] = {SealedSideFileMarker & 0xFF, SealedSideFileMarker >> 8};

bool Parse(std::span<const uint8_t> file, EncryptedBook& book) {
    // The marker is tested first, so the parser starts at offset 2 only in a file that has those
    // bytes.
    return IsSealedSideFile(file) &&
           ParseEncryptedBook(std::vector<uint8_t>(file.begin(), file.end()), sizeof MarkerBytes, book);
}

}  // namespace

bool IsSealedSideFile(std::span<const uint8_t> file) {
    return file.size() >= sizeof MarkerBytes && file[0] == MarkerBytes[0] && file[1] == MarkerBytes[1];
}

std::optional<std::vector<uint8_t>> SealSideFile(std::span<const uint8_t> plain, SideFileKind kind,
                                                 const BookKey& bookKey) {
    std::optional<BookKey> key = bookKey.subkey(static_cast<uint64_t>(kind));
    if (!key) return std::nullopt;
    return EncryptBook(MarkerBytes, plain, *key);
}

std::optional<KeyParameters> SealedSideFileParameters(std::span<const uint8_t> file) {
    EncryptedBook book;
    if (!Parse(file, book)) return std::nullopt;
    return book.parameters;
}

UnsealOutcome UnsealSideFile(std::span<const uint8_t> file, SideFileKind kind, const BookKey& bookKey,
                             std::vector<uint8_t>& plain) {
    // Emptied before any return, so an early failure leaves no older bytes.
    plain.clear();
    EncryptedBook book;
    if (!Parse(file, book)) return UnsealOutcome::Damaged;
    std::optional<BookKey> key = bookKey.subkey(static_cast<uint64_t>(kind));
    if (!key) return UnsealOutcome::WrongKey;
    switch (DecryptRecordsBlock(book, *key, plain)) {
        case DecryptOutcome::Records: return UnsealOutcome::Opened;
        case DecryptOutcome::WrongKey: return UnsealOutcome::WrongKey;
        case DecryptOutcome::Damaged: break;
    }
    return UnsealOutcome::Damaged;
}

}  // namespace core
