// The data file side of CardFile: Load, Save and OpenBook.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/disk_version.h"
#include "core/encrypted_layout.h"
#include "core/ordering.h"
#include "core/record_wipe.h"
#include "platform/file_outcome.h"
#include "platform/letter_case.h"
#include "platform/message_box.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

namespace core {

namespace {

using platform::MessageIcon;

void Tell(const platform::MessageSink& tell, BoxOwner owner, const std::string& text, const char* caption,
          MessageIcon icon) {
    platform::Tell(tell, {text, caption, icon, platform::MessageButtons::Ok, owner});
}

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

// The bytes of a whole file, read in memory. Every read answers false on failure and
// the failure is sticky.
class ByteCursor {
public:
    explicit ByteCursor(std::span<uint8_t> bytes) : bytes_(bytes) {}

    bool good() const { return !failed_; }
    std::size_t position() const { return at_; }
    std::size_t remaining() const { return bytes_.size() - at_; }
    // The bytes not read yet.
    std::span<uint8_t> rest() { return failed_ ? std::span<uint8_t>() : bytes_.subspan(at_); }
    bool seek(std::size_t offset) {
        if (failed_ || offset > bytes_.size()) return fail();
        at_ = offset;
        return true;
    }
    bool readU8(uint8_t& value) {
        if (failed_ || remaining() < 1) return fail();
        value = bytes_[at_++];
        return true;
    }
    bool readU16(uint16_t& value) {
        if (failed_ || remaining() < 2) return fail();
        value = static_cast<uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }
    bool readBytes(std::size_t n, std::string& out) {
        if (failed_ || remaining() < n) return fail();
        out.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return true;
    }

private:
    bool fail() {
        failed_ = true;
        return false;
    }

    std::span<uint8_t> bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// A book file read as far as its reader needs it, every byte hashed: what it holds is
// its first piece, the whole file, or a window that moves on through the records; the
// rest is only hashed. A file larger than any book is not read at all.
class BookFileBytes {
public:
    BookFileBytes() = default;
    ~BookFileBytes() {
        sodium_memzero(bytes_.data(), bytes_.size());
        if (fd_ >= 0) ::close(fd_);
    }
    BookFileBytes(const BookFileBytes&) = delete;
    BookFileBytes& operator=(const BookFileBytes&) = delete;

    // False when the file cannot be opened or is no regular file.
    bool open(const std::string& path) {
        path_ = path;
        fd_ = OpenForReading(path);
        if (fd_ < 0) {
            error_ = errno;
            return false;
        }
        const bool stated = fstat(fd_, &info_) == 0;
        if (!stated || !S_ISREG(info_.st_mode)) {
            error_ = stated ? platform::NotRegularFileError : errno;
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        size_ = static_cast<uint64_t>(info_.st_size);
        return true;
    }
    uint64_t size() const { return size_; }
    bool oversized() const { return size_ > MostBookFileBytes; }
    // Why open failed: an errno value or platform::NotRegularFileError.
    int error() const { return error_; }

    // Holds the file's first `n` bytes (fewer when it is shorter); false, with nothing
    // held, when a read fails.
    bool holdFirst(uint64_t n) {
        n = std::min(n, size_);
        if (failed_ || oversized()) return false;
        if (n <= bytes_.size()) return true;
        // Grown by hand, so that no copy of the texts stays behind in freed memory.
        std::vector<uint8_t> grown(static_cast<std::size_t>(n));
        if (!bytes_.empty()) std::memcpy(grown.data(), bytes_.data(), bytes_.size());
        sodium_memzero(bytes_.data(), bytes_.size());
        const std::size_t from = bytes_.size();
        bytes_ = std::move(grown);
        if (!readInto(bytes_.data() + from, bytes_.size() - from)) {
            sodium_memzero(bytes_.data(), bytes_.size());
            bytes_.clear();
            failed_ = true;
            return false;
        }
        return true;
    }
    std::span<uint8_t> held() { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

    // The bytes at file offset `at` on, at least `n` of them (n at most a field's
    // longest text and its length), with `available` how many: the bytes held become a
    // window of at most Window bytes that moves on through the file, each byte hashed
    // as it is read, so that the window's pages are the only ones a full book's read
    // touches. Offsets only grow from call to call. Nullptr when a read fails or the
    // file ends first.
    const uint8_t* window(uint64_t at, std::size_t n, std::size_t& available) {
        if (!windowed_) {
            windowed_ = true;
            if (!bytes_.empty()) hasher_.add(bytes_.data(), bytes_.size());
            if (bytes_.capacity() < Window) {
                // Grown by hand, so that no copy of the texts stays behind in freed memory.
                std::vector<uint8_t> room;
                room.reserve(Window);
                room.assign(bytes_.begin(), bytes_.end());
                sodium_memzero(bytes_.data(), bytes_.size());
                bytes_ = std::move(room);
            }
        }
        if (failed_ || oversized() || at < windowAt_ || at > windowAt_ + bytes_.size() || n > Window / 2) {
            return nullptr;
        }
        if (at + n > windowAt_ + bytes_.size()) {
            if (at + n > size_) return nullptr;
            // The bytes before `at` are parsed: the window starts there.
            const std::size_t parsed = static_cast<std::size_t>(std::min<uint64_t>(at - windowAt_, bytes_.size()));
            const std::size_t kept = bytes_.size() - parsed;
            std::memmove(bytes_.data(), bytes_.data() + parsed, kept);
            sodium_memzero(bytes_.data() + kept, parsed);
            windowAt_ += parsed;
            const auto more = static_cast<std::size_t>(std::min<uint64_t>(Window - kept, size_ - windowAt_ - kept));
            bytes_.resize(kept + more);
            if (!readInto(bytes_.data() + kept, more)) {
                failed_ = true;
                return nullptr;
            }
            hasher_.add(bytes_.data() + kept, more);
        }
        const auto offset = static_cast<std::size_t>(at - windowAt_);
        available = bytes_.size() - offset;
        return bytes_.data() + offset;
    }
    // The bytes held, in a buffer of the file's whole size whose rest readRest fills.
    std::vector<uint8_t> takeWhole() {
        std::vector<uint8_t> whole(static_cast<std::size_t>(oversized() || failed_ ? 0 : size_));
        if (!whole.empty()) std::memcpy(whole.data(), bytes_.data(), bytes_.size());
        sodium_memzero(bytes_.data(), bytes_.size());
        rest_ = bytes_.size();
        tookWhole_ = true;
        bytes_.clear();
        return whole;
    }
    // Reads the rest of the file into `whole` (from takeWhole) piece by piece, telling
    // `read` how far it is; false when the read fails.
    bool readRest(std::vector<uint8_t>& whole, Progress& read) {
        constexpr std::size_t Piece = 262144;
        std::size_t at = std::min(rest_, whole.size());
        read.reach(at);
        while (at < whole.size()) {
            const std::size_t n = std::min(Piece, whole.size() - at);
            if (!readInto(whole.data() + at, n)) {
                failed_ = true;
                break;
            }
            at += n;
            read.reach(at);
        }
        read.reach(at, true);
        return !failed_ && !whole.empty();
    }

    // The file's version as read: the rest is read for the hash only.
    std::optional<DiskVersion> finish() {
        if (oversized()) return HashedVersion(info_, size_, 0);
        if (failed_ || tookWhole_) return ReadDiskVersion(path_);
        if (!windowed_ && !bytes_.empty()) hasher_.add(bytes_.data(), bytes_.size());
        std::vector<uint8_t> piece(std::min<uint64_t>(size_, 65536));
        uint64_t at = windowAt_ + bytes_.size();
        while (at < size_) {
            const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(piece.size(), size_ - at));
            if (!readInto(piece.data(), n)) return ReadDiskVersion(path_);
            hasher_.add(piece.data(), n);
            at += n;
        }
        sodium_memzero(piece.data(), piece.size());
        return HashedVersion(info_, size_, hasher_.result());
    }
    // The version of the file read whole into `whole` (takeWhole, readRest).
    std::optional<DiskVersion> finish(std::span<const uint8_t> whole) const {
        if (failed_ || whole.size() != size_) return ReadDiskVersion(path_);
        ContentHasher hasher;
        if (!whole.empty()) hasher.add(whole.data(), whole.size());
        return HashedVersion(info_, size_, hasher.result());
    }

private:
    bool readInto(uint8_t* out, std::size_t n) {
        while (n > 0) {
            const ssize_t got = ::read(fd_, out, n);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;  // an error, or a file cut short meanwhile
            out += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

    std::string path_;
    int fd_ = -1;
    struct stat info_ {};
    uint64_t size_ = 0;
    // Twice a field's longest text with its length, and more.
    static constexpr std::size_t Window = 256 << 10;

    std::vector<uint8_t> bytes_;
    uint64_t windowAt_ = 0;  // the file offset of bytes_[0]
    bool windowed_ = false;
    ContentHasher hasher_;   // of the bytes read so far, once windowed_
    std::size_t rest_ = 0;  // where readRest starts
    bool tookWhole_ = false;
    bool failed_ = false;
    int error_ = 0;
};

// Copies a file of any size through one bounded piece, crash-safe: the outcome of `to`,
// NotWritten also when `from` cannot be read.
platform::FileOutcome CopyFile(const std::string& from, const std::string& to) {
    const int fd = OpenForReading(from);
    if (fd < 0) return {to, platform::FileStatus::NotWritten, errno, std::nullopt};
    platform::OutStream out;
    bool copied = out.create(to);
    int readError = 0;
    std::vector<uint8_t> piece(65536);
    while (copied) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            copied = got == 0;
            if (got < 0) readError = errno;
            break;
        }
        copied = out.writeBytes(piece.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    sodium_memzero(piece.data(), piece.size());
    if (copied && out.commit()) return platform::WriteOutcome(to, out, true);
    platform::FileOutcome outcome = platform::WriteOutcome(to, out, false);
    if (readError != 0) outcome.error = readError;
    out.discard();
    return outcome;
}

// The password block and the signature block fit in this many first bytes.
constexpr uint64_t HeaderPiece = 4096;

// Reads a book in any layout. A quiet reader (the one that looks at the file a save
// replaces) asks for nothing, tells nothing and leaves the password state alone.
// `rule` is the book's, whose key range stands for a file without one.
class BookReader {
public:
    BookReader(ByteCursor& in, const OrderingRule& rule, bool quiet = false, const platform::MessageSink& tell = {})
        : KeyStart(rule.KeyStart), KeyEnd(rule.KeyEnd), in_(in), quiet_(quiet), tell_(tell) {}

    Header readHeader(bool& noSave);
    // The records block from where the header ended, read from `file` as far as it goes.
    bool readRecords(BookFileBytes& file, CardCollection& records);
    // The records block from the rest of the bytes the header was read from.
    bool readRecords(CardCollection& records);

    // The key range of the signature block; the book's own when the file has none.
    uint8_t KeyStart;
    uint8_t KeyEnd;
    // The file has a signature block: its key range is the book's from now on.
    bool keyRangeRead = false;
    // Where the encrypted layout's marker starts (after Header::Encrypted).
    std::size_t markerOffset = 0;
    // The file is in the layout Save writes: the verifier block and the signature, or
    // the encrypted layout.
    bool currentLayout = false;

private:
    // Records when the block was read and the header goes on.
    Header readPasswordBlock(uint16_t marker, bool& noSave);
    // Asks for the password of a file of an older layout, and makes the key.
    Header askLegacyPassword(bool& noSave);

    ByteCursor& in_;
    bool quiet_;
    platform::MessageSink tell_;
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

void TellNoMemoryForPassword(const platform::MessageSink& tell) {
    Tell(tell, BoxOwner::None, "Not enough memory to check the book password.\rFile not loaded.", "ERROR",
         MessageIcon::Exclamation);
}

Header BookReader::readPasswordBlock(uint16_t marker, bool& noSave) {
    BookPasswordState& password = BookPassword();
    uint8_t required = 0;
    if (!in_.readU8(required)) return Header::Corrupt;
    if (quiet_) {
        std::string skipped;
        const bool read = in_.readBytes(marker == VerifierMarker ? VerifierSize : PasswordFieldSize, skipped);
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
    TellNoMemoryForPassword(tell_);
    noSave = true;
    return Header::Refused;
}

Header BookReader::askLegacyPassword(bool& noSave) {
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
    }, tell_);
    maskedPassword_.clear();
    if (result == PromptResult::Accepted) return Header::Records;
    if (outOfMemory) TellNoMemoryForPassword(tell_);
    noSave = true;
    return Header::Refused;
}

Header BookReader::readHeader(bool& noSave) {
    uint16_t marker = 0;
    if (!in_.readU16(marker)) return Header::Corrupt;
    if (marker == VerifierMarker || marker == ScrambledPasswordMarker) {
        StringsScrambled = true;
        Header block = readPasswordBlock(marker, noSave);
        if (block != Header::Records) return block;
        const BookPasswordState& password = BookPassword();
        if (!quiet_ && password.PasswordRequired && (password.PasswordVerifier || !maskedPassword_.empty())) {
            block = askLegacyPassword(noSave);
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
    // A signature block cut short is damage, not another product's file.
    if (!in_.readU8(length) || !in_.readBytes(length, signature)) return Header::Corrupt;
    if (signature == ProductSignature) {
        if (!in_.readU8(KeyStart) || !in_.readU8(KeyEnd)) return Header::Corrupt;
        keyRangeRead = true;
        // Only a file that starts with its signature can be encrypted.
        const std::size_t at = in_.position();
        uint16_t next = 0;
        if (!StringsScrambled && in_.remaining() >= 2 && in_.readU16(next) && next == EncryptedMarker) {
            markerOffset = at;
            currentLayout = true;
            return Header::Encrypted;
        }
        currentLayout = marker == VerifierMarker;
        return in_.seek(at) ? Header::Records : Header::Corrupt;
    }
    if (quiet_) return Header::Foreign;
    if (signature.empty()) {
        Tell(tell_, BoxOwner::MainWindow, CorruptText, "ERROR", MessageIcon::Exclamation);
    } else {
        Tell(tell_, BoxOwner::MainWindow,
             "You are trying to open a data file created by " + platform::StoredTextToUtf8(signature) +
                 ". A new file (with the same name) is created.",
             "ERROR", MessageIcon::Exclamation);
    }
    return Header::Foreign;
}

// Waits until the first `size` bytes of a block being decrypted are there; answers
// how many are, fewer when no more will come.
using BlockAwait = std::function<std::size_t(std::size_t size)>;

// Bytes of a block: `data` is the byte at block offset `from`, and every byte before
// offset `to` is there.
struct BlockBytes {
    const uint8_t* data = nullptr;
    std::size_t from = 0;
    std::size_t to = 0;
};
// Makes the block's bytes [at, at + n) there; `at` only grows from call to call. False
// when they cannot be.
using BlockMore = std::function<bool(std::size_t at, std::size_t n, BlockBytes& bytes)>;

// The records block, with every check the stream's reads make; the texts are
// unscrambled in their fields when `scrambler` is given. One pass, no copy but the
// fields' own; the bytes are left as they were. The block is in memory, in memory
// while it is being decrypted (each byte read only once it is there), or read from
// the file through a window.
class RecordsParser {
public:
    RecordsParser(std::span<uint8_t> bytes, Scrambler* scrambler)
        : size_(bytes.size()), bytes_{bytes.data(), 0, bytes.size()}, scrambler_(scrambler) {}
    RecordsParser(std::span<uint8_t> bytes, Scrambler* scrambler, BlockAwait await)
        : size_(bytes.size()), bytes_{bytes.data(), 0, 0}, scrambler_(scrambler),
          more_([this, await = std::move(await)](std::size_t at, std::size_t n, BlockBytes& ready) {
              ready.to = std::min(await(at + n), size_);
              return ready.to >= at + n;
          }) {}
    RecordsParser(std::size_t size, BlockMore more, Scrambler* scrambler)
        : size_(size), scrambler_(scrambler), more_(std::move(more)) {}
    ~RecordsParser() { sodium_memzero(block_.data(), block_.size()); }
    RecordsParser(const RecordsParser&) = delete;
    RecordsParser& operator=(const RecordsParser&) = delete;

    bool parse(CardCollection& records) {
        platform::CollectionHeader header;
        if (!readHeader(header, CardCollection::MaxCount)) return false;
        const bool typeRegistered = platform::IsStoredTypeRegistered(CardRecordType);
        for (int i = 0; i < header.count; ++i) {
            uint16_t type = 0;
            if (!readU16(type) || type != CardRecordType || !typeRegistered) return false;
            std::unique_ptr<CardRecord> record = parseRecord();
            if (!record) return false;
            // The file's order is kept as it is.
            records.InsertAt(records.Count(), record);
        }
        // The duplicates byte.
        return remaining() >= 1;
    }

private:
    std::size_t remaining() const { return size_ - next_; }

    // The next `n` bytes, which lie within the block.
    const uint8_t* take(std::size_t n) {
        if (next_ + n > bytes_.to && !(more_ && more_(next_, n, bytes_))) return nullptr;
        const uint8_t* at = bytes_.data + (next_ - bytes_.from);
        next_ += n;
        return at;
    }

    bool readU16(uint16_t& value) {
        if (remaining() < 2) return false;
        const uint8_t* at = take(2);
        if (at == nullptr) return false;
        value = static_cast<uint16_t>(at[0] | (at[1] << 8));
        return true;
    }

    bool readHeader(platform::CollectionHeader& header, int maxCount) {
        uint16_t count = 0, limit = 0, delta = 0;
        if (!readU16(count) || !readU16(limit) || !readU16(delta)) return false;
        header = {static_cast<int16_t>(count), static_cast<int16_t>(limit), static_cast<int16_t>(delta)};
        return header.count >= 0 && header.limit >= header.count && header.count <= maxCount;
    }

    std::unique_ptr<CardRecord> parseRecord() {
        // Every field takes at least its two length bytes: no list longer than the rest
        // of the block can hold is believed.
        platform::CollectionHeader header;
        if (!readHeader(header, 0x7FFF)) return nullptr;
        if (static_cast<std::size_t>(header.count) > remaining() / 2) return nullptr;
        const auto count = static_cast<std::size_t>(header.count);
        auto record = std::make_unique<CardRecord>(count);
        // The texts end to end in the reused block, unscrambled there in one pass: the
        // counter runs on across texts, so that is what text by text would give.
        ends_.resize(count);
        std::size_t used = 0;
        for (std::size_t i = 0; i < count; ++i) {
            uint16_t length = 0;
            if (!readU16(length) || length > remaining()) return nullptr;
            const uint8_t* bytes = take(length);
            if (bytes == nullptr) return nullptr;
            if (block_.size() - used < length) GrowWiping(block_, used, used + length);
            std::memcpy(block_.data() + used, bytes, length);
            used += length;
            ends_[i] = used;
        }
        // Most texts are ASCII without a zero byte, which is taken as it is.
        const bool plain =
            scrambler_ != nullptr ? scrambler_->apply(block_.data(), used) : IsPlainAscii(block_.data(), used);
        for (std::size_t i = 0, start = 0; i < count; start = ends_[i], ++i) {
            const std::string_view text(block_.data() + start, ends_[i] - start);
            if (plain || IsPlainAscii(text.data(), text.size())) {
                record->Fields.emplace_back(text);
                continue;
            }
            // Texts hold no zero byte: one that does ends there, as it always did.
            record->Fields.push_back(platform::StoredTextToUtf8(text.substr(0, std::min(text.find('\0'), text.size()))));
        }
        return record;
    }

    std::size_t size_;
    std::size_t next_ = 0;
    BlockBytes bytes_;
    Scrambler* scrambler_;
    BlockMore more_;
    std::vector<char> block_ = std::vector<char>(4096);  // a record's texts, wiped at the end
    std::vector<std::size_t> ends_;                      // where each of them ends in it
};

bool BookReader::readRecords(CardCollection& records) {
    Scrambler scrambler = scrambler_;
    return in_.good() && RecordsParser(in_.rest(), StringsScrambled ? &scrambler : nullptr).parse(records);
}

bool BookReader::readRecords(BookFileBytes& file, CardCollection& records) {
    if (!in_.good() || file.oversized()) return false;
    const std::size_t start = in_.position();
    // Bytes after the records block are ignored, and read only for the file's hash.
    Scrambler scrambler = scrambler_;
    return RecordsParser(
               file.size() - start,
               [&file, start](std::size_t at, std::size_t n, BlockBytes& bytes) {
                   std::size_t available = 0;
                   bytes.data = file.window(start + at, n, available);
                   bytes.from = at;
                   bytes.to = at + available;
                   return bytes.data != nullptr;
               },
               StringsScrambled ? &scrambler : nullptr)
        .parse(records);
}

// The records of a parsed encrypted book under `key`, decrypted chunk by chunk and
// parsed as each chunk authenticates. Damaged also when `checksum` fails, which is
// waited for before any outcome is chosen; `records` keeps what was read only when
// the outcome is Records, and `parsed` tells whether that was a sound records block.
DecryptOutcome DecryptRecords(const EncryptedBook& book, const BookKey& key, ChecksumCheck& checksum,
                              CardCollection& records, bool& parsed) {
    DecryptOutcome outcome = DecryptOutcome::Damaged;
    {
        BlockDecryption decryption(book, key);
        parsed = RecordsParser(decryption.block(), nullptr, [&decryption](std::size_t size) {
                     return decryption.await(size);
                 }).parse(records);
        outcome = decryption.finish();
    }  // the plain block is wiped while the checksum may still be taken
    if (!checksum.sound()) outcome = DecryptOutcome::Damaged;
    if (outcome != DecryptOutcome::Records) records.FreeAll();
    return outcome;
}

// The encrypted layout, read from its start: up to three passwords are tried, each
// with one key derivation; the first chunk tells a wrong password. The checksum is
// checked while the password is asked for and the records are decrypted; neither a
// wrong password nor damage is told before both are known. A `known` key (the one in
// force before a reload) is tried first, without asking.
// The file's checksum is taken as the rest of it is read from `file`, which holds its
// header; `version` is the file's as read.
Header ReadEncryptedBook(BookFileBytes& file, std::size_t markerOffset, CardCollection& records,
                         bool& noSave, const platform::MessageSink& tell, std::optional<BookKey>& known,
                         std::optional<DiskVersion>& version) {
    EncryptedBook book;
    // The header lies within the bytes held: the signature block before it is short.
    if (!ParseEncryptedBook(file.takeWhole(), markerOffset, book)) {
        version = file.finish();
        return Header::Corrupt;
    }
    Progress read;
    ChecksumCheck checksum(book, &read);
    const bool whole = file.readRest(book.file, read);
    version = whole ? file.finish(book.file) : file.finish();
    if (!whole) {
        checksum.sound();
        return Header::Corrupt;
    }
    bool damaged = false, outOfMemory = false, parsed = false;
    if (known) {
        switch (DecryptRecords(book, *known, checksum, records, parsed)) {
            case DecryptOutcome::Records:
                BookPassword().Key = std::move(known);
                BookPassword().PasswordRequired = true;
                return parsed ? Header::Records : Header::Corrupt;
            case DecryptOutcome::Damaged:
                return Header::Corrupt;
            case DecryptOutcome::WrongKey:
                break;
        }
    }
    PromptResult result = AskForBookPassword([&](const SecureText& typed) {
        std::optional<BookKey> key = BookKey::Derive(typed, book.parameters);
        if (!key) {
            outOfMemory = true;
            return PasswordCheck::Stop;
        }
        switch (DecryptRecords(book, *key, checksum, records, parsed)) {
            case DecryptOutcome::WrongKey:
                return PasswordCheck::Wrong;
            case DecryptOutcome::Damaged:
                // The password was right: the book that replaces this one is encrypted
                // under the same key from its first save.
                damaged = true;
                BookPassword().Key = std::move(key);
                BookPassword().PasswordRequired = true;
                return PasswordCheck::Stop;
            case DecryptOutcome::Records:
                break;
        }
        BookPassword().Key = std::move(key);
        return PasswordCheck::Accepted;
    }, tell);
    if (damaged) return Header::Corrupt;
    if (result != PromptResult::Accepted) {
        if (outOfMemory) TellNoMemoryForPassword(tell);
        noSave = true;
        return Header::Refused;
    }
    BookPassword().PasswordRequired = true;
    return parsed ? Header::Records : Header::Corrupt;
}

}  // namespace

std::vector<const CardRecord*> RecordsToWrite(const CardCollection& records, const CardCollection* hidden) {
    std::vector<const CardRecord*> all;
    all.reserve(static_cast<std::size_t>(records.Count() + (hidden != nullptr ? hidden->Count() : 0)));
    int h = 0;
    for (int i = 0; i < records.Count(); ++i) {
        // A hidden record goes before the first book record that does not compare
        // lower, as putting it back into the book would place it.
        while (hidden != nullptr && h < hidden->Count() &&
               CompareRecords(records.At(i), hidden->At(h), records.Rule()) >= 0) {
            all.push_back(&hidden->At(h++));
        }
        all.push_back(&records.At(i));
    }
    while (hidden != nullptr && h < hidden->Count()) all.push_back(&hidden->At(h++));
    return all;
}

namespace {

// The records block's size; none when a record or a text is too long for the layout
// to count.
std::optional<std::size_t> RecordsBlockSize(const std::vector<const CardRecord*>& records) {
    if (records.size() > static_cast<std::size_t>(CardCollection::MaxCount)) return std::nullopt;
    std::size_t size = 6 + 1;  // the collection header, the duplicates flag
    for (const CardRecord* record : records) {
        if (record->Fields.size() > 0x7FFF) return std::nullopt;
        size += 2 + 6;  // type number, field list header
        for (const std::string& field : record->Fields) {
            if (field.size() > 0xFFFF) return std::nullopt;
            size += 2 + field.size();
        }
    }
    return size;
}

// Writes the records block, of the size RecordsBlockSize gave, at `out`, telling
// `written` (when given) each time a further chunk of it is final; `scrambler` is none
// for the block that is encrypted.
void WriteRecordsBlock(uint8_t* out, const std::vector<const CardRecord*>& records, int16_t growth,
                       Scrambler* scrambler, const std::function<void(std::size_t)>& written = {}) {
    auto put16 = [](uint8_t* at, uint16_t value) {
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
    };
    auto count = static_cast<uint16_t>(records.size());
    put16(out, count);
    put16(out + 2, count);
    put16(out + 4, static_cast<uint16_t>(growth));
    uint8_t* next = out + 6;
    std::size_t tellAt = ChunkSize;
    for (const CardRecord* record : records) {
        const std::vector<std::string>& fields = record->Fields;
        const auto fieldCount = static_cast<uint16_t>(fields.size());
        put16(next, CardRecordType);
        put16(next + 2, fieldCount);
        put16(next + 4, fieldCount);
        put16(next + 6, 1);
        next += 8;
        for (const std::string& field : fields) {
            put16(next, static_cast<uint16_t>(field.size()));
            next += 2;
            if (field.empty()) continue;
            std::memcpy(next, field.data(), field.size());
            if (scrambler != nullptr) scrambler->apply(reinterpret_cast<char*>(next), field.size());
            next += field.size();
        }
        if (written && static_cast<std::size_t>(next - out) >= tellAt) {
            written(static_cast<std::size_t>(next - out));
            tellAt = static_cast<std::size_t>(next - out) + ChunkSize;
        }
    }
    *next = 1;
}

void AppendSignature(std::vector<uint8_t>& out, uint8_t keyStart, uint8_t keyEnd) {
    std::string_view signature = ProductSignature;
    out.push_back(static_cast<uint8_t>(SignatureMarker & 0xFF));
    out.push_back(static_cast<uint8_t>(SignatureMarker >> 8));
    out.push_back(static_cast<uint8_t>(signature.size()));
    out.insert(out.end(), signature.begin(), signature.end());
    out.push_back(keyStart);
    out.push_back(keyEnd);
}

bool EncryptedBookBytes(const std::vector<const CardRecord*>& records, int16_t growth, uint8_t keyStart,
                        uint8_t keyEnd, const BookKey& key, std::vector<uint8_t>& bytes) {
    const std::optional<std::size_t> size = RecordsBlockSize(records);
    if (!size) return false;
    std::vector<uint8_t> signature;
    AppendSignature(signature, keyStart, keyEnd);
    EncryptBook(
        signature, *size,
        [&](uint8_t* block, const std::function<void(std::size_t)>& written) {
            WriteRecordsBlock(block, records, growth, nullptr, written);
        },
        key, bytes);
    return true;
}

// A book's file encrypted under `key`, when it holds a book of a readable layout or one
// encrypted under `previous`; false (and `bytes` empty) for any other file. `rule` is
// the open book's.
bool EncryptedCopy(std::vector<uint8_t> file, const BookKey& key, const BookKey* previous, const OrderingRule& rule,
                   std::vector<uint8_t>& bytes) {
    bytes.clear();
    ByteCursor in(file);
    BookReader reader(in, rule, true);
    bool noSave = false;
    CardCollection older(1, 1);
    const Header header = reader.readHeader(noSave);
    if (header == Header::Encrypted && previous != nullptr) {
        EncryptedBook book;
        if (!ParseEncryptedBook(std::move(file), reader.markerOffset, book)) return false;
        ChecksumCheck checksum(book);
        bool parsed = false;
        if (DecryptRecords(book, *previous, checksum, older, parsed) != DecryptOutcome::Records || !parsed) {
            return false;
        }
    } else if (header != Header::Records || !reader.readRecords(older)) {
        return false;
    }
    return EncryptedBookBytes(RecordsToWrite(older, nullptr), older.Growth(), reader.KeyStart, reader.KeyEnd, key,
                              bytes);
}

platform::FileOutcome WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    platform::OutStream out;
    const bool written = out.create(path) && out.writeBytes(bytes.data(), bytes.size()) && out.commit();
    if (!written) out.discard();
    return platform::WriteOutcome(path, out, written);
}

// Another version of the book kept beside it: encrypted under the open book's key when
// the book is encrypted and that version is readable, else copied as it is. `rule` is
// the open book's.
platform::FileOutcome KeepCopy(const std::string& from, const std::string& to, const OrderingRule& rule,
                               const BookPasswordState& password) {
    if (password.PasswordRequired && password.Key) {
        BookFileBytes file;
        std::vector<uint8_t> encrypted;
        if (file.open(from) && file.holdFirst(file.size()) &&
            EncryptedCopy(file.take(), *password.Key, nullptr, rule, encrypted)) {
            platform::FileOutcome written = WriteWhole(to, encrypted);
            sodium_memzero(encrypted.data(), encrypted.size());
            return written;
        }
    }
    return CopyFile(from, to);
}

// The first save that encrypts a book must not leave the file it replaces readable as
// the backup: when that file is a book of a readable layout, its records are written
// to `backup` under the same key. The outcome of `backup`: Written also when there was
// no such file, which `written` tells. `rule` is the book's.
platform::FileOutcome EncryptOlderBook(const std::string& path, const std::string& backup, const BookKey& key,
                                       const OrderingRule& rule, bool& written) {
    written = false;
    const platform::FileOutcome nothing{backup, platform::FileStatus::Written, 0, std::nullopt};
    BookFileBytes file;
    if (!file.open(path) || !file.holdFirst(HeaderPiece)) return nothing;
    ByteCursor in(file.held());
    BookReader reader(in, rule, true);
    bool noSave = false;
    CardCollection older(1, 1);
    if (reader.readHeader(noSave) != Header::Records || !reader.readRecords(file, older)) return nothing;
    std::vector<uint8_t> bytes;
    if (!EncryptedBookBytes(RecordsToWrite(older, nullptr), older.Growth(), reader.KeyStart, reader.KeyEnd, key,
                            bytes)) {
        return {backup, platform::FileStatus::NotWritten, EOVERFLOW, std::nullopt};
    }
    platform::FileOutcome outcome = WriteWhole(backup, bytes);
    sodium_memzero(bytes.data(), bytes.size());
    written = !outcome.failed();
    return outcome;
}

}  // namespace

bool DataFileBytes(const CardCollection& records, const BookPasswordState& password, std::vector<uint8_t>& bytes,
                   const CardCollection* hidden) {
    bytes.clear();
    const std::vector<const CardRecord*> all = RecordsToWrite(records, hidden);
    if (password.PasswordRequired && password.Key) {
        return EncryptedBookBytes(all, records.Growth(), records.Rule().KeyStart, records.Rule().KeyEnd, *password.Key,
                                  bytes);
    }
    // Without a key the verifier read from the file, if any, is kept.
    Verifier verifier{};
    if (password.PasswordVerifier) verifier = *password.PasswordVerifier;
    const std::optional<std::size_t> size = RecordsBlockSize(all);
    if (!size) return false;
    // Made large enough at once, so that no growth leaves pieces of the texts behind in
    // freed memory.
    bytes.reserve(3 + VerifierSize + 6 + std::string_view(ProductSignature).size() + *size);
    bytes.push_back(static_cast<uint8_t>(VerifierMarker & 0xFF));
    bytes.push_back(static_cast<uint8_t>(VerifierMarker >> 8));
    bytes.push_back(password.PasswordRequired ? 1 : 0);
    bytes.insert(bytes.end(), verifier.begin(), verifier.end());
    AppendSignature(bytes, records.Rule().KeyStart, records.Rule().KeyEnd);
    const std::size_t at = bytes.size();
    bytes.resize(at + *size);
    Scrambler scrambler;
    WriteRecordsBlock(bytes.data() + at, all, records.Growth(), &scrambler);
    return true;
}

bool BookAsksForPassword(const std::string& path) {
    // The password block and the signature block fit in the file's first bytes.
    platform::InStream in;
    std::vector<uint8_t> head;
    if (!in.open(path) || !in.readBytes(static_cast<std::size_t>(std::min<uint64_t>(in.size(), 512)), head)) {
        return false;
    }
    ByteCursor cursor(head);
    uint16_t marker = 0;
    uint8_t required = 0;
    std::string block;
    if (!cursor.readU16(marker)) return false;
    if (marker == VerifierMarker || marker == ScrambledPasswordMarker) {
        const std::size_t size = marker == VerifierMarker ? VerifierSize : PasswordFieldSize;
        if (!cursor.readU8(required) || !cursor.readBytes(size, block) || required == 0) return false;
        if (marker == ScrambledPasswordMarker) return block.front() != 0;
        Verifier verifier{};
        std::copy(block.begin(), block.end(), verifier.begin());
        return !IsBlankVerifier(verifier);
    }
    uint16_t signatureMarker = 0, next = 0;
    uint8_t length = 0, keyStart = 0, keyEnd = 0;
    cursor.seek(0);
    return cursor.readU16(signatureMarker) && signatureMarker == SignatureMarker && cursor.readU8(length) &&
           cursor.readBytes(length, block) && block == ProductSignature && cursor.readU8(keyStart) &&
           cursor.readU8(keyEnd) && cursor.readU16(next) && next == EncryptedMarker;
}

CopyRead ReadBookCopy(std::vector<uint8_t> file, CardCollection& records, const BookKey* key) {
    ByteCursor in(file);
    BookReader reader(in, records.Rule(), true);
    bool noSave = false;
    const Header header = reader.readHeader(noSave);
    if (header == Header::Records) return reader.readRecords(records) ? CopyRead::Read : CopyRead::Damaged;
    if (header != Header::Encrypted) return CopyRead::Damaged;
    EncryptedBook book;
    if (!ParseEncryptedBook(std::move(file), reader.markerOffset, book)) return CopyRead::Damaged;
    ChecksumCheck checksum(book);
    if (key == nullptr) return checksum.sound() ? CopyRead::Locked : CopyRead::Damaged;
    bool parsed = false;
    switch (DecryptRecords(book, *key, checksum, records, parsed)) {
        case DecryptOutcome::WrongKey: return CopyRead::Locked;
        case DecryptOutcome::Damaged: return CopyRead::Damaged;
        case DecryptOutcome::Records: break;
    }
    return parsed ? CopyRead::Read : CopyRead::Damaged;
}

std::vector<uint8_t> KeptCopyBytes(std::string& file, const OrderingRule& rule, const BookPasswordState& password) {
    std::vector<uint8_t> copy(file.begin(), file.end());
    sodium_memzero(file.data(), file.size());
    // The copy of an encrypted book is encrypted too, whatever the other program wrote.
    std::vector<uint8_t> encrypted;
    if (password.PasswordRequired && password.Key && EncryptedCopy(copy, *password.Key, nullptr, rule, encrypted)) {
        sodium_memzero(copy.data(), copy.size());
        return encrypted;
    }
    return copy;
}

std::string BackupName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos) return path + ".$$$";
    return path.substr(0, dot + 1) + "$$$";
}

namespace {

// The box of a save that failed, with the system's reason on a line of its own.
platform::FileOutcome NotSaved(const std::string& file, int error) {
    std::string reason = platform::ReasonText(error);
    reason.front() = platform::FoldedLetter(reason.front());
    return {file, platform::FileStatus::NotWritten, error,
            platform::Message{"Error Saving data to a file!\r" + reason, "ERROR", MessageIcon::Exclamation,
                              platform::MessageButtons::Ok, BoxOwner::MainWindow}};
}

platform::FileOutcome Saved(const std::string& file) {
    return {file, platform::FileStatus::Written, 0, std::nullopt};
}

platform::FileReading<LoadResult> Reading(LoadResult result, const std::string& file, platform::FileStatus status,
                                          int error = 0) {
    return {result, {file, status, error, std::nullopt}};
}

}  // namespace

platform::FileReading<LoadResult> CardFile::Load(const platform::MessageSink& tell) {
    return LoadWith(tell, std::nullopt);
}

platform::FileReading<LoadResult> CardFile::Reload(const platform::MessageSink& tell) {
    std::optional<BookKey> known = std::move(BookPassword().Key);
    BookPassword().Key.reset();
    return LoadWith(tell, std::move(known));
}

platform::FileReading<LoadResult> CardFile::LoadWith(const platform::MessageSink& tell, std::optional<BookKey> known) {
    ClearBookPassword();
    NoSave = false;
    Status = StatusLoading;
    // The records that go are no version of the file any more.
    ForgetBase();
    Records = CardCollection(1, 1, Records.Rule());
    keepAside_.clear();
    backupMade_ = false;

    BookFileBytes file;
    if (!file.open(FileName)) {
        // A file that is there but cannot be read must survive the save that makes
        // the new book.
        if (IsRegularFile(FileName)) keepAside_ = FileName;
        Tell(tell, BoxOwner::None, "Cannot open the data file!\rA new file will be created.", "WARNING",
             MessageIcon::Information);
        Status = StatusIdle;
        lastSeen_ = ReadDiskVersion(FileName);
        if (known) {
            BookPassword().Key = std::move(known);
            BookPassword().PasswordRequired = true;
        }
        return Reading(LoadResult::NewBook, FileName,
                       file.error() == ENOENT ? platform::FileStatus::Missing : platform::FileStatus::Unreadable,
                       file.error());
    }
    // A file larger than any book is damaged, whatever its first bytes say.
    file.holdFirst(HeaderPiece);
    ByteCursor in(file.held());
    BookReader reader(in, Rule(), false, tell);
    Header header = file.oversized() ? Header::Corrupt : reader.readHeader(NoSave);
    if (reader.keyRangeRead) SetKeyRange(reader.KeyStart, reader.KeyEnd);
    const bool encrypted = header == Header::Encrypted;
    if (header == Header::Encrypted) {
        // Its checksum covers the whole file.
        header = ReadEncryptedBook(file, reader.markerOffset, Records, NoSave, tell, known, lastSeen_);
    } else {
        if (header == Header::Records && !reader.readRecords(file, Records)) header = Header::Corrupt;
        lastSeen_ = file.finish();
    }
    const bool failed = header == Header::Corrupt;
    if (header == Header::Foreign) keepAside_ = FileName;
    if (failed) {
        Tell(tell, BoxOwner::None, CorruptText, "ERROR", MessageIcon::Information);
        Records.FreeAll();
        keepAside_ = FileName;
    }
    // Serial numbers in the file's order, after every record the book had before.
    for (int i = 0; i < Records.Count(); ++i) GiveSerial(Records.At(i));
    if (!failed && in.good()) Status = StatusIdle;
    // What another program put in the book's place while it was locked is saved
    // encrypted, as the book was.
    if (known && !BookPassword().Key && !NoSave) {
        BookPassword().Key = std::move(known);
        BookPassword().PasswordRequired = true;
    }
    if (Status == StatusIdle && header == Header::Records) {
        lastRest_ = RestSeed(BookPassword());
        DeferBase();
        // A book of a readable layout that now holds its key is saved encrypted.
        const BookPasswordState& password = BookPassword();
        olderLayout_ = !reader.currentLayout || (!encrypted && password.PasswordRequired && password.Key);
    }
    switch (header) {
        case Header::Foreign: return Reading(LoadResult::Foreign, FileName, platform::FileStatus::Damaged);
        case Header::Refused: return Reading(LoadResult::Refused, FileName, platform::FileStatus::Unreadable, EACCES);
        default:
            if (Status == StatusIdle) return Reading(LoadResult::Loaded, FileName, platform::FileStatus::Read);
            return Reading(LoadResult::Unreadable, FileName, platform::FileStatus::Damaged);
    }
}

platform::FileOutcome CardFile::Save(const BookPasswordState& password, const platform::MessageSink& tell,
                                     CardCollection* hidden) {
    merged_ = false;
    if (NoSave) return Saved(FileName);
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
                const int error = errno;
                keepAside_ = original;
                return NotSaved(FileName, error);
            }
            Tell(tell, BoxOwner::MainWindow, "The data file that could not be loaded is kept as\r" + aside,
                 "INFORMATION", MessageIcon::Information);
        }
    }
    // The backup sits beside the file written, which a link's target may be. It keeps
    // the book as this run found it: only the first save makes it.
    const std::string target = platform::SaveTarget(FileName);
    const bool hiding = hidden != nullptr && hidden->Count() > 0;
    const uint64_t rest = RestSeed(password);
    // Records untouched since they were all the file held, and the rest as it was:
    // nothing of ours changed, and nothing needs hashing to tell.
    bool changedHere = olderLayout_ || lastRest_ != rest;
    std::vector<const CardRecord*> all;
    std::optional<uint64_t> fingerprint;
    if (!changedHere && (hiding || lastChanges_ != Records.Changes())) {
        if (basePending_) TakeBase();
        all = RecordsToWrite(Records, hidden);
        fingerprint = FingerprintOf(all, rest);
        changedHere = lastFingerprint_ != fingerprint;
    }
    platform::FileOutcome notKept;
    const Reconciled reconciled = keepAside_.empty()
                                      ? Reconcile(target, password, tell, hidden, changedHere, notKept)
                                      : Reconciled::Replaced;
    if (reconciled == Reconciled::Failed) return NotSaved(FileName, notKept.error);
    if (reconciled == Reconciled::Unchanged && !changedHere) {
        // What the file holds already, or another program's newer version of it: it
        // keeps its time and its inode.
        Status = StatusIdle;
        return Saved(FileName);
    }
    // What is written with hidden records is more than Records, which the next change
    // would digest: its fingerprint and digests, the base of a later merge, are made
    // while the bytes are built and synced; nothing changes the records meanwhile.
    std::vector<RecordDigest> base;
    std::jthread digesting;
    if (hiding) {
        all = RecordsToWrite(Records, hidden);
        digesting = std::jthread([&] {
            fingerprint = FingerprintOf(all, rest);
            base = DigestEach(all.size(), [&](std::size_t i) { return digestKey_.digest(*all[i]); });
        });
    }
    std::string backup = backupMade_ ? std::string() : BackupName(target);
    if (backup == target) backup.clear();  // the book is its own backup's name
    if (!backup.empty() && password.PasswordRequired && password.Key) {
        bool written = false;
        const platform::FileOutcome older = EncryptOlderBook(target, backup, *password.Key, Rule(), written);
        if (older.failed()) return NotSaved(FileName, older.error);
        if (written) backup.clear();  // the backup is already in place
    }
    std::vector<uint8_t> bytes;
    platform::OutStream out;
    const bool built = DataFileBytes(Records, password, bytes, hidden);
    const bool written =
        built && out.create(FileName) && out.writeBytes(bytes.data(), bytes.size()) && out.commit(backup);
    if (written) {
        lastSeen_ = WrittenDiskVersion(FileName, bytes.data(), bytes.size());
        ForgetBase();
        lastRest_ = rest;
        if (hiding) {
            digesting.join();
            lastFingerprint_ = fingerprint;
            lastBase_ = std::move(base);
        } else {
            DeferBase();
        }
        olderLayout_ = false;
    }
    // Scrambling only masks the texts: the copy in memory is wiped.
    sodium_memzero(bytes.data(), bytes.size());
    if (!written) {
        const int error = built ? out.error() : EOVERFLOW;
        out.discard();
        return NotSaved(FileName, error);
    }
    backupMade_ = true;
    Status = StatusIdle;
    return Saved(FileName);
}

platform::FileOutcome CardFile::KeepOtherVersion(const std::string& target, const BookPasswordState& password,
                                                 const platform::MessageSink& tell) {
    if (!lastSeen_) return Saved(FileName);
    const std::optional<DiskVersion> now = ReadDiskVersion(FileName);
    // A book that vanished is written anew; one that cannot be read is replaced as ever.
    if (!now || !now->exists || !ChangedSince(*lastSeen_, *now)) return Saved(FileName);
    const std::string aside = ConflictName(target, std::time(nullptr));
    // Ours would replace theirs with nothing kept: better not written at all.
    platform::FileOutcome kept = KeepCopy(FileName, aside, Rule(), password);
    if (kept.failed()) return kept;
    Tell(tell, BoxOwner::MainWindow,
         "Another program changed the data file since Kivrolen read it. Kivrolen saves its own book "
         "as usual and keeps the other version as\r" + aside,
         "WARNING", MessageIcon::Exclamation);
    return kept;
}

platform::FileOutcome CardFile::EncryptBackup(const BookPasswordState& password, const BookKey* previous) {
    if (NoSave || !password.PasswordRequired || !password.Key) return Saved(FileName);
    const std::string target = platform::SaveTarget(FileName);
    const std::string backup = BackupName(target);
    BookFileBytes file;
    std::vector<uint8_t> bytes;
    if (backup == target || !file.open(backup) || !file.holdFirst(file.size())) return Saved(backup);
    if (!EncryptedCopy(file.take(), *password.Key, previous, Rule(), bytes)) return Saved(backup);
    const platform::FileOutcome written = WriteWhole(backup, bytes);
    sodium_memzero(bytes.data(), bytes.size());
    if (written.failed()) return NotSaved(backup, written.error);
    return written;
}

platform::FileReading<LoadResult> CardFile::OpenBook(const std::string& name, const platform::MessageSink& tell) {
    std::string previous = FileName;
    FileName = name;
    platform::FileReading<LoadResult> opened = Load(tell);
    if (Status != StatusIdle) {
        FileName = previous;
        // The previous book is back as it was read before; what matters is that `name` failed.
        static_cast<void>(Load(tell));
    }
    if (NoSave) FileName = previous;
    return opened;
}

}  // namespace core
