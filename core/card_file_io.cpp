// The data file side of CardFile: Load, Save and OpenBook.
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/encrypted_layout.h"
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
    Records,    // the records block follows at the stream's position
    Encrypted,  // the encrypted layout's marker follows the signature block
    Corrupt,    // unreadable: the corruption message, no records
    Foreign,    // another product's file, or no signature; already told
    Refused,    // the password was not given; already told
};

// Reads a book in any layout. A quiet reader (the one that looks at the file a save
// replaces) asks for nothing, tells nothing and leaves the password state alone.
class BookReader {
public:
    explicit BookReader(platform::InStream& in, bool quiet = false) : in_(in), quiet_(quiet) {}

    Header ReadHeader(bool& noSave);
    bool ReadRecords(CardCollection& records);

    // The key range of the signature block; the program's own when the file has none.
    uint8_t KeyStart = Ordering().KeyStart;
    uint8_t KeyEnd = Ordering().KeyEnd;
    // Where the encrypted layout's marker starts (after Header::Encrypted).
    uint64_t MarkerOffset = 0;

private:
    // Records when the block was read and the header goes on.
    Header ReadPasswordBlock(uint16_t marker, bool& noSave);
    // Asks for the password of a file of an older layout, and makes the key.
    Header AskLegacyPassword(bool& noSave);
    std::unique_ptr<CardRecord> ReadRecord();

    platform::InStream& in_;
    bool quiet_;
    bool StringsScrambled = false;
    Scrambler scrambler_;
    SecureText maskedPassword_;  // the older layout's password, until it is checked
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

void TellNoMemoryForPassword() {
    ShowMessage(nullptr, "Not enough memory to check the book password.\rFile not loaded.", "ERROR",
                MessageIcon::Exclamation);
}

Header BookReader::ReadPasswordBlock(uint16_t marker, bool& noSave) {
    BookPasswordState& password = BookPassword();
    uint8_t required = 0;
    if (!in_.readU8(required)) return Header::Corrupt;
    if (quiet_) {
        std::string skipped;
        bool read = in_.readBytes(marker == VerifierMarker ? VerifierSize : PasswordFieldSize, skipped);
        sodium_memzero(skipped.data(), skipped.size());
        return read ? Header::Records : Header::Corrupt;
    }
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
    maskedPassword_ = UnmaskPassword(field);
    // A book that asks for its password gets a key once it is typed; one that does
    // not keeps its password as a verifier.
    if (maskedPassword_.empty() || password.PasswordRequired) return Header::Records;
    password.PasswordVerifier = MakeVerifier(maskedPassword_);
    maskedPassword_.clear();
    if (password.PasswordVerifier) return Header::Records;
    // Without a verifier the book would open unprotected: keep it closed and unsaved.
    TellNoMemoryForPassword();
    noSave = true;
    return Header::Refused;
}

Header BookReader::AskLegacyPassword(bool& noSave) {
    BookPasswordState& password = BookPassword();
    bool outOfMemory = false;
    PromptResult result = AskForBookPassword([&](const SecureText& typed) {
        bool matches = maskedPassword_.empty() ? VerifierMatches(*password.PasswordVerifier, typed)
                                               : maskedPassword_.equals(typed);
        if (!matches) return PasswordCheck::Wrong;
        password.Key = BookKey::Make(typed);
        if (!password.Key) {
            outOfMemory = true;
            return PasswordCheck::Stop;
        }
        password.PasswordVerifier.reset();
        return PasswordCheck::Accepted;
    });
    maskedPassword_.clear();
    if (result == PromptResult::Accepted) return Header::Records;
    if (outOfMemory) TellNoMemoryForPassword();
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
        const BookPasswordState& password = BookPassword();
        if (!quiet_ && password.PasswordRequired && (password.PasswordVerifier || !maskedPassword_.empty())) {
            block = AskLegacyPassword(noSave);
            if (block != Header::Records) return block;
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
        if (!in_.readU8(KeyStart) || !in_.readU8(KeyEnd)) return Header::Corrupt;
        if (!quiet_) CardFile::SetKeyRange(KeyStart, KeyEnd);
        // Only a file that starts with its signature can be encrypted.
        const uint64_t at = in_.position();
        uint16_t next = 0;
        if (!StringsScrambled && in_.remaining() >= 2 && in_.readU16(next) && next == EncryptedMarker) {
            MarkerOffset = at;
            return Header::Encrypted;
        }
        return in_.seek(at) ? Header::Records : Header::Corrupt;
    }
    if (quiet_) return Header::Foreign;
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

// The records block as the unscrambled layouts hold it, from decrypted bytes.
bool ReadRecordsBlock(std::vector<uint8_t> bytes, CardCollection& records) {
    platform::InStream in(std::move(bytes));
    BookReader reader(in);
    return reader.ReadRecords(records);
}

// The encrypted layout, read from its start: up to three passwords are tried, each
// with one key derivation; the first chunk tells a wrong password.
Header ReadEncryptedBook(platform::InStream& in, uint64_t markerOffset, CardCollection& records,
                         bool& noSave) {
    std::vector<uint8_t> bytes;
    EncryptedBook book;
    if (!in.seek(0) || !in.readBytes(in.size(), bytes) || !ParseEncryptedBook(std::move(bytes), markerOffset, book)) {
        return Header::Corrupt;
    }
    std::vector<uint8_t> recordsBlock;
    bool damaged = false, outOfMemory = false;
    PromptResult result = AskForBookPassword([&](const SecureText& typed) {
        std::optional<BookKey> key = BookKey::Derive(typed, book.Parameters);
        if (!key) {
            outOfMemory = true;
            return PasswordCheck::Stop;
        }
        switch (DecryptRecordsBlock(book, *key, recordsBlock)) {
            case DecryptOutcome::WrongKey:
                return PasswordCheck::Wrong;
            case DecryptOutcome::Damaged:
                damaged = true;
                return PasswordCheck::Stop;
            case DecryptOutcome::Records:
                break;
        }
        BookPassword().Key = std::move(key);
        return PasswordCheck::Accepted;
    });
    if (damaged) return Header::Corrupt;
    if (result != PromptResult::Accepted) {
        if (outOfMemory) TellNoMemoryForPassword();
        noSave = true;
        return Header::Refused;
    }
    BookPassword().PasswordRequired = true;
    return ReadRecordsBlock(std::move(recordsBlock), records) ? Header::Records : Header::Corrupt;
}

// `scrambler` is none for the records block that is encrypted.
bool WriteRecord(platform::OutStream& out, const CardRecord& record, Scrambler* scrambler,
                 std::string& buffer) {
    if (record.Fields.size() > 0x7FFF) return false;
    auto count = static_cast<int16_t>(record.Fields.size());
    if (!out.writeU16(CardRecordType) || !out.writeCollectionHeader({count, count, 1})) return false;
    for (const std::string& field : record.Fields) {
        buffer.assign(field);
        if (scrambler != nullptr) scrambler->Apply(buffer);
        if (!out.writeText16(buffer)) return false;
    }
    return true;
}

bool WriteRecordsBlock(platform::OutStream& out, const CardCollection& records, Scrambler* scrambler) {
    auto count = static_cast<int16_t>(records.Count());
    bool ok = out.writeCollectionHeader({count, count, records.Growth()});
    std::string buffer;
    for (int i = 0; ok && i < records.Count(); ++i) ok = WriteRecord(out, records.At(i), scrambler, buffer);
    sodium_memzero(buffer.data(), buffer.size());
    return ok && out.writeU8(1);
}

bool WriteSignature(platform::OutStream& out, uint8_t keyStart, uint8_t keyEnd) {
    std::string_view signature = ProductSignature;
    return out.writeU16(SignatureMarker) && out.writeU8(static_cast<uint8_t>(signature.size())) &&
           out.writeBytes(signature.data(), signature.size()) && out.writeU8(keyStart) && out.writeU8(keyEnd);
}

// The plain records block's size: its buffer is made that large at once, so that no
// growth leaves pieces of it behind in freed memory.
std::size_t RecordsBlockSize(const CardCollection& records) {
    std::size_t size = 6 + 1;  // the collection header, the duplicates flag
    for (int i = 0; i < records.Count(); ++i) {
        size += 2 + 6;  // type number, field list header
        for (const std::string& field : records.At(i).Fields) size += 2 + field.size();
    }
    return size;
}

bool WriteEncryptedBook(platform::OutStream& out, const CardCollection& records, uint8_t keyStart,
                        uint8_t keyEnd, const BookKey& key) {
    std::vector<uint8_t> signature, recordsBlock;
    recordsBlock.reserve(RecordsBlockSize(records));
    platform::OutStream signatureOut(signature), recordsOut(recordsBlock);
    bool ok = WriteSignature(signatureOut, keyStart, keyEnd) && WriteRecordsBlock(recordsOut, records, nullptr);
    if (ok) {
        std::vector<uint8_t> file = EncryptBook(signature, recordsBlock, key);
        ok = out.writeBytes(file.data(), file.size());
    }
    sodium_memzero(recordsBlock.data(), recordsBlock.size());
    return ok;
}

bool WriteBook(platform::OutStream& out, const CardCollection& records) {
    const BookPasswordState& password = BookPassword();
    if (password.PasswordRequired && password.Key) {
        return WriteEncryptedBook(out, records, Ordering().KeyStart, Ordering().KeyEnd, *password.Key);
    }
    // Without a key the verifier read from the file, if any, is kept.
    Verifier verifier{};
    if (password.PasswordVerifier) verifier = *password.PasswordVerifier;
    Scrambler scrambler;
    return out.writeU16(VerifierMarker) && out.writeU8(password.PasswordRequired ? 1 : 0) &&
           out.writeBytes(verifier.data(), verifier.size()) &&
           WriteSignature(out, Ordering().KeyStart, Ordering().KeyEnd) &&
           WriteRecordsBlock(out, records, &scrambler);
}

// The first save that encrypts a book must not leave the file it replaces readable as
// the backup: when that file is a book of a readable layout, its records are written
// to `backup` under the same key. True when the file was written; `written` tells
// whether there was such a file.
bool EncryptOlderBook(const std::string& path, const std::string& backup, const BookKey& key, bool& written) {
    written = false;
    platform::InStream in;
    if (!in.open(path)) return true;
    BookReader reader(in, true);
    bool noSave = false;
    CardCollection older(1, 1);
    if (reader.ReadHeader(noSave) != Header::Records || !reader.ReadRecords(older)) return true;
    in.close();
    platform::OutStream out;
    if (!out.create(backup) || !WriteEncryptedBook(out, older, reader.KeyStart, reader.KeyEnd, key) ||
        !out.commit()) {
        out.discard();
        return false;
    }
    written = true;
    return true;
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
    Header header = reader.ReadHeader(NoSave);
    if (header == Header::Encrypted) {
        header = ReadEncryptedBook(in, reader.MarkerOffset, Records, NoSave);
    } else if (header == Header::Records && !reader.ReadRecords(Records)) {
        header = Header::Corrupt;
    }
    const bool failed = header == Header::Corrupt;
    if (header == Header::Foreign) keepAside_ = FileName;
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
    const BookPasswordState& password = BookPassword();
    if (!backup.empty() && password.PasswordRequired && password.Key) {
        bool written = false;
        if (!EncryptOlderBook(target, backup, *password.Key, written)) {
            ShowMessage(platform::MainWindow(), "Error Saving data to a file!", "ERROR",
                        MessageIcon::Exclamation);
            return;
        }
        if (written) backup.clear();  // the backup is already in place
    }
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
