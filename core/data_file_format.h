#pragma once
// The data file's fixed values and the scrambling of its texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

// First word of a file whose password block holds a verifier. Its top bit is set, so
// it can never be the record count that starts the plain layout.
inline constexpr uint16_t VerifierMarker = 0xD7A1;
// First word of the older layout whose password block holds the scrambled password.
inline constexpr uint16_t ScrambledPasswordMarker = 0x9602;
inline constexpr uint16_t SignatureMarker = 0xFEEF;
inline constexpr const char* ProductSignature = "Kivrolen";
inline constexpr std::size_t PasswordFieldSize = 26;

// The most bytes a book file can take: 16380 records (CardCollection::MaxCount) of ten
// fields, each text at its limit (8, 78 and Notes' 4095 characters) in characters of
// four bytes, with the largest header and the encrypted layout's chunk tags. A larger
// file is damaged whatever it claims to hold, and is not even read.
inline constexpr uint64_t MostRecordBytes = 8 + 10 * 2 + 4 * (8 + 8 * 78 + 4095);
inline constexpr uint64_t MostBookFileBytes = 16380 * MostRecordBytes * 65553 / 65536 + 65536;

// Stored object type numbers.
inline constexpr uint16_t CardRecordType = 9991;
inline constexpr uint16_t CardCollectionType = 9992;
inline constexpr uint16_t FieldListType = 9993;

// Registers the three types above; start-up calls it before any book is read.
void RegisterCoreStoredTypes();

// Non-zero values, so that no scrambled byte is ever zero.
inline constexpr std::array<uint8_t, 13> ScrambleTable = {
    0x5A, 0xC3, 0x17, 0x8E, 0x3D, 0xA9, 0x64, 0xF1, 0x2B, 0x96, 0x4F, 0xD8, 0x71};
// Entry k-1 masks the k-th password character; 1..31, so that no character that can
// be typed becomes a zero byte.
inline constexpr std::array<uint8_t, 25> PasswordTable = {
    0x13, 0x07, 0x1D, 0x0B, 0x19, 0x02, 0x11, 0x1F, 0x05, 0x0E, 0x17, 0x09, 0x1B,
    0x03, 0x15, 0x0C, 0x1E, 0x06, 0x10, 0x1A, 0x01, 0x14, 0x0D, 0x18, 0x08};

// True when every byte is 1 to 127: ASCII without a zero byte, which a text read from
// the file is taken as, with no conversion.
bool IsPlainAscii(const char* text, std::size_t size);

// Scrambles or unscrambles field texts (the rule is its own inverse): each character c
// meets t = ScrambleTable[ScrambleCounter mod 13] and becomes c XOR t unless it
// equals t. The counter runs on across every text of one file.
// apply answers whether every byte it leaves is 1 to 127, as IsPlainAscii would.
class Scrambler {
public:
    bool apply(char* text, std::size_t size);
    bool apply(std::string& text) { return apply(text.data(), text.size()); }
    uint32_t ScrambleCounter = 1;
};

class CardCollection;
struct CardRecord;
// The book's records and, at their ordered places among them, `hidden` (ordered the
// same way), as one sequence: the file holds the whole book, whatever the filters show.
std::vector<const CardRecord*> RecordsToWrite(const CardCollection& records, const CardCollection* hidden);

}  // namespace core
