// The data file side of CardFile: Load, Save and OpenBook.
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/ordering.h"
#include "platform/message_box.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

namespace core {

namespace {

using platform::MessageIcon;
using platform::ShowMessage;

const char* const CorruptText = "Data file corrupted or in the wrong format!\rFile not loaded.";

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NameExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Where Save moves a data file that must not be replaced: "<path>.unreadable", or
// "<path>.unreadable.N" with the first N from 2 that names no file yet.
std::string KeepAsideName(const std::string& path) {
    std::string name = path + ".unreadable";
    for (int n = 2; NameExists(name); ++n) name = path + ".unreadable." + std::to_string(n);
    return name;
}

enum class Header {
    Records,  // the records block follows at the stream's position
    Corrupt,  // unreadable: the corruption message, no records
    Foreign,  // another product's file, or no signature; already told
    Refused,  // the password was not given; already told
};

class BookReader {
public:
    explicit BookReader(platform::InStream& in) : in_(in) {}

    Header ReadHeader(bool& noSave);
    bool ReadRecords(CardCollection& records);

private:
    // Records when the block was read and the header goes on.
    Header ReadPasswordBlock(uint16_t marker, bool& noSave);
    std::unique_ptr<CardRecord> ReadRecord();

    platform::InStream& in_;
    bool StringsScrambled = false;
    Scrambler scrambler_;
};

// The 26-byte field of the older layout: the password's characters masked with
// PasswordTable, ended by a zero byte. Answers the password as UTF-8.
SecureText UnmaskPassword(uint8_t (&field)[PasswordFieldSize]) {
    std::size_t length = 0;
    while (length < PasswordTable.size() && field[length] != 0) {
        field[length] = static_cast<uint8_t>(field[length] ^ PasswordTable[length]);
        ++length;
    }
    std::string_view bytes(reinterpret_cast<const char*>(field), length);
    SecureText password;
    if (platform::IsValidUtf8(bytes)) {
        password.assign(bytes);
    } else {
        // Byte by byte, so that every piece stays in a short string on the stack and
        // is wiped; a text that is not UTF-8 converts byte by byte anyway.
        for (char byte : bytes) {
            std::string piece = platform::StoredTextToUtf8(std::string_view(&byte, 1));
            password.append(piece);
            sodium_memzero(piece.data(), piece.size());
        }
    }
    sodium_memzero(field, sizeof field);
    return password;
}

Header BookReader::ReadPasswordBlock(uint16_t marker, bool& noSave) {
    BookPasswordState& password = BookPassword();
    uint8_t required = 0;
    if (!in_.readU8(required)) return Header::Corrupt;
    password.PasswordRequired = required != 0;
    if (marker == VerifierMarker) {
        Verifier verifier{};
        for (char& byte : verifier) {
            uint8_t value = 0;
            if (!in_.readU8(value)) return Header::Corrupt;
            byte = static_cast<char>(value);
        }
        if (IsBlankVerifier(verifier)) return Header::Records;
        // A damaged verifier would either lock the book for good or open it without
        // its password; neither is right, so the file counts as unreadable.
        if (!IsWellFormedVerifier(verifier)) return Header::Corrupt;
        password.PasswordVerifier = verifier;
        return Header::Records;
    }
    uint8_t field[PasswordFieldSize] = {};
    for (uint8_t& byte : field) {
        if (!in_.readU8(byte)) {
            sodium_memzero(field, sizeof field);
            return Header::Corrupt;
        }
    }
    SecureText plain = UnmaskPassword(field);
    if (plain.empty()) return Header::Records;
    password.PasswordVerifier = MakeVerifier(plain);
    if (password.PasswordVerifier) return Header::Records;
    // Without a verifier the book would open unprotected: keep it closed and unsaved.
    ShowMessage(nullptr, "Not enough memory to check the book password.\rFile not loaded.", "ERROR",
                MessageIcon::Exclamation);
    noSave = true;
    return Header::Refused;
}

Header BookReader::ReadHeader(bool& noSave) {
    uint16_t marker = 0;
    if (!in_.readU16(marker)) return Header::Corrupt;
    if (marker == VerifierMarker || marker == ScrambledPasswordMarker) {
        StringsScrambled = true;
        Header block = ReadPasswordBlock(marker, noSave);
        if (block != Header::Records) return block;
        if (BookPassword().PasswordRequired) {
            bool given = false;
            for (int attempt = 0; attempt < 3 && !given; ++attempt) given = AskBookPassword();
            if (!given) {
                ShowMessage(nullptr, "Incorrect PASSWORD!\rEXIT the program and start again!",
                            "PASSWORD", MessageIcon::Stop);
                noSave = true;
                return Header::Refused;
            }
        }
    } else if (!in_.seek(0)) {
        return Header::Corrupt;
    }

    uint16_t signatureMarker = 0;
    if (!in_.readU16(signatureMarker)) return Header::Corrupt;
    if (signatureMarker != SignatureMarker) {
        // The plain layout: the records block starts at offset 0.
        return in_.seek(0) ? Header::Records : Header::Corrupt;
    }
    uint8_t length = 0;
    std::string signature;
    bool read = in_.readU8(length) && in_.readBytes(length, signature);
    if (read && signature == ProductSignature) {
        uint8_t start = 0, end = 0;
        if (!in_.readU8(start) || !in_.readU8(end)) return Header::Corrupt;
        CardFile::SetKeyRange(start, end);
        return Header::Records;
    }
    if (signature.empty()) {
        ShowMessage(platform::MainWindow(), CorruptText, "ERROR", MessageIcon::Exclamation);
    } else {
        ShowMessage(platform::MainWindow(),
                    "You are trying to open a data file created by " +
                        platform::StoredTextToUtf8(signature) +
                        ". A new file (with the same name) is created.",
                    "ERROR", MessageIcon::Exclamation);
    }
    return Header::Foreign;
}

std::unique_ptr<CardRecord> BookReader::ReadRecord() {
    platform::CollectionHeader header;
    // Every field takes at least its two length bytes: no list longer than the rest
    // of the file can hold is believed.
    int most = static_cast<int>(std::min<uint64_t>(0x7FFF, in_.remaining() / 2));
    if (!in_.readCollectionHeader(header, most)) return nullptr;
    auto record = std::make_unique<CardRecord>(static_cast<std::size_t>(header.count));
    std::string text;
    for (int i = 0; i < header.count; ++i) {
        if (!in_.readText16(text)) return nullptr;
        if (StringsScrambled) scrambler_.Apply(text);
        // Texts hold no zero byte: one that does ends there, as it always did.
        std::string_view stored(text.data(), std::min(text.size(), text.find('\0')));
        record->Fields.push_back(platform::StoredTextToUtf8(stored));
    }
    return record;
}

bool BookReader::ReadRecords(CardCollection& records) {
    platform::CollectionHeader header;
    if (!in_.readCollectionHeader(header, CardCollection::MaxCount)) return false;
    for (int i = 0; i < header.count; ++i) {
        if (!in_.readTypeNumber(CardRecordType)) return false;
        std::unique_ptr<CardRecord> record = ReadRecord();
        if (!record) return false;
        // The file's order is kept as it is.
        records.InsertAt(records.Count(), record);
    }
    uint8_t duplicates = 0;
    return in_.readU8(duplicates);
}

bool WriteRecord(platform::OutStream& out, const CardRecord& record, Scrambler& scrambler,
                 std::string& buffer) {
    if (record.Fields.size() > 0x7FFF) return false;
    auto count = static_cast<int16_t>(record.Fields.size());
    if (!out.writeU16(CardRecordType) || !out.writeCollectionHeader({count, count, 1})) return false;
    for (const std::string& field : record.Fields) {
        buffer.assign(field);
        scrambler.Apply(buffer);
        if (!out.writeText16(buffer)) return false;
    }
    return true;
}

bool WriteBook(platform::OutStream& out, const CardCollection& records) {
    const BookPasswordState& password = BookPassword();
    Verifier verifier{};
    if (password.PasswordVerifier) verifier = *password.PasswordVerifier;
    std::string_view signature = ProductSignature;
    bool ok = out.writeU16(VerifierMarker) && out.writeU8(password.PasswordRequired ? 1 : 0) &&
              out.writeBytes(verifier.data(), verifier.size()) && out.writeU16(SignatureMarker) &&
              out.writeU8(static_cast<uint8_t>(signature.size())) &&
              out.writeBytes(signature.data(), signature.size()) &&
              out.writeU8(Ordering().KeyStart) && out.writeU8(Ordering().KeyEnd);
    auto count = static_cast<int16_t>(records.Count());
    ok = ok && out.writeCollectionHeader({count, count, records.Growth()});
    Scrambler scrambler;
    std::string buffer;
    for (int i = 0; ok && i < records.Count(); ++i) {
        ok = WriteRecord(out, records.At(i), scrambler, buffer);
    }
    return ok && out.writeU8(1);
}

}  // namespace

std::string BackupName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos) return path + ".$$$";
    return path.substr(0, dot + 1) + "$$$";
}

void CardFile::Load() {
    ClearBookPassword();
    NoSave = false;
    Status = StatusLoading;
    Records = CardCollection(1, 1);
    keepAside_.clear();

    platform::InStream in;
    if (!in.open(FileName)) {
        // A file that is there but cannot be read must survive the save that makes
        // the new book.
        if (IsRegularFile(FileName)) keepAside_ = FileName;
        ShowMessage(nullptr, "Cannot open the data file!\rA new file will be created.", "WARNING",
                    MessageIcon::Information);
        Status = StatusIdle;
        return;
    }
    BookReader reader(in);
    bool failed = false;
    switch (reader.ReadHeader(NoSave)) {
        case Header::Records:
            failed = !reader.ReadRecords(Records);
            break;
        case Header::Corrupt:
            failed = true;
            break;
        case Header::Foreign:
            keepAside_ = FileName;
            break;
        case Header::Refused:
            break;
    }
    if (failed) {
        ShowMessage(nullptr, CorruptText, "ERROR", MessageIcon::Information);
        Records.FreeAll();
        keepAside_ = FileName;
    }
    if (!failed && in.good()) Status = StatusIdle;
}

void CardFile::Save() {
    if (NoSave) return;
    Status = StatusSaving;
    if (!keepAside_.empty()) {
        // The file this save replaces failed to load or belongs to another product:
        // it goes where no save or backup ever reaches, and the user is told where.
        std::string original = keepAside_;
        keepAside_.clear();
        if (original == FileName && IsRegularFile(original)) {
            // A link stays where it is: the file it names is the one kept aside.
            const std::string file = platform::SaveTarget(original);
            std::string aside = KeepAsideName(file);
            if (std::rename(file.c_str(), aside.c_str()) != 0) {
                keepAside_ = original;
                ShowMessage(platform::MainWindow(), "Error Saving data to a file!", "ERROR",
                            MessageIcon::Exclamation);
                return;
            }
            ShowMessage(platform::MainWindow(),
                        "The data file that could not be loaded is kept as\r" + aside, "INFORMATION",
                        MessageIcon::Information);
        }
    }
    // The backup sits beside the file written, which a link's target may be.
    const std::string target = platform::SaveTarget(FileName);
    std::string backup = BackupName(target);
    if (backup == target) backup.clear();  // the book is its own backup's name
    platform::OutStream out;
    if (!out.create(FileName) || !WriteBook(out, Records) || !out.commit(backup)) {
        out.discard();
        ShowMessage(platform::MainWindow(), "Error Saving data to a file!", "ERROR",
                    MessageIcon::Exclamation);
        return;
    }
    Status = StatusIdle;
}

void CardFile::OpenBook(const std::string& name) {
    std::string previous = FileName;
    FileName = name;
    Load();
    if (Status != StatusIdle) {
        FileName = previous;
        Load();
    }
    if (NoSave) FileName = previous;
}

}  // namespace core
