#include "core/record_stream.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/book_password.h"
#include "core/card_collection.h"
#include "core/data_file_format.h"
#include "core/disk_version.h"
#include "core/record_wipe.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

namespace core {

namespace {

// The file through a window that holds the longest text a field can have and more:
// every read is of at most one text, so the window never grows.
class PieceReader {
public:
    explicit PieceReader(int fd, uint64_t size) : fd_(fd), left_(size), window_(Window + Slack) {}
    ~PieceReader() { sodium_memzero(window_.data(), window_.size()); }
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // The bytes of the file after the ones read.
    uint64_t remaining() const { return left_ + (end_ - at_); }

    bool readU8(uint8_t& value) {
        if (!have(1)) return false;
        value = window_[at_++];
        return true;
    }
    bool readU16(uint16_t& value) {
        if (!have(2)) return false;
        value = static_cast<uint16_t>(window_[at_] | (window_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }
    static constexpr std::size_t Slack = 16;

    // The next `n` bytes (n at most 0xFFFF), valid until the next read; Slack bytes
    // more can be read from there, whatever they hold.
    const uint8_t* take(std::size_t n) {
        if (!have(n)) return nullptr;
        const uint8_t* bytes = window_.data() + at_;
        at_ += n;
        return bytes;
    }

private:
    static constexpr std::size_t Window = 2 * 65536;

    bool have(std::size_t n) { return end_ - at_ >= n || refill(n); }

    // Moves what is left to the window's start and reads on until it holds `n` bytes.
    bool refill(std::size_t n) {
        if (n > Window || n > remaining()) return false;
        std::memmove(window_.data(), window_.data() + at_, end_ - at_);
        end_ -= at_;
        at_ = 0;
        while (end_ < n) {
            const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(Window - end_, left_));
            const ssize_t got = ::read(fd_, window_.data() + end_, want);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;  // an error, or a file cut short meanwhile
            end_ += static_cast<std::size_t>(got);
            left_ -= static_cast<uint64_t>(got);
        }
        return true;
    }

    int fd_;
    uint64_t left_;  // not read into the window yet
    std::vector<uint8_t> window_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
};

// A collection's header, as the stored collections have it.
bool ReadListHeader(PieceReader& in, int maxCount, int& count) {
    uint16_t rawCount = 0, rawLimit = 0, delta = 0;
    if (!in.readU16(rawCount) || !in.readU16(rawLimit) || !in.readU16(delta)) return false;
    const auto signedCount = static_cast<int16_t>(rawCount), limit = static_cast<int16_t>(rawLimit);
    count = signedCount;
    return signedCount >= 0 && limit >= signedCount && signedCount <= maxCount;
}

// The verifier block of a book without a password, then the signature block.
bool ReadPlainHeader(PieceReader& in) {
    uint16_t marker = 0;
    uint8_t required = 1;
    if (!in.readU16(marker) || marker != VerifierMarker || !in.readU8(required) || required != 0) return false;
    const uint8_t* verifier = in.take(VerifierSize);
    if (verifier == nullptr || std::any_of(verifier, verifier + VerifierSize, [](uint8_t b) { return b != 0; })) {
        return false;
    }
    uint16_t signature = 0;
    uint8_t length = 0, keyStart = 0, keyEnd = 0;
    if (!in.readU16(signature) || signature != SignatureMarker || !in.readU8(length)) return false;
    const uint8_t* product = in.take(length);
    return product != nullptr && std::string_view(reinterpret_cast<const char*>(product), length) == ProductSignature &&
           in.readU8(keyStart) && in.readU8(keyEnd);
}

}  // namespace

// A record's texts are copied end to end into one reused block and unscrambled there
// in one pass (the counter runs on across texts, so that is the bytes text by text
// would give); only a text that is not plain is then converted on its own.
class RecordReader {
public:
    RecordReader() : block_(4096) {}
    ~RecordReader() {
        sodium_memzero(block_.data(), block_.size());
        for (std::string& text : converted_) sodium_memzero(text.data(), text.size());
    }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    bool read(PieceReader& in, Scrambler& scrambler);
    const RecordView& view() const { return view_; }

private:
    static constexpr std::size_t ShortText = 16;
    static_assert(ShortText <= PieceReader::Slack);

    // Converts the texts that are not plain, each into its field's place in converted_.
    void convertTexts();

    std::vector<char> block_;
    std::vector<std::string> converted_;  // entry i: field i's text when it was not plain
    RecordView view_;
};

bool RecordReader::read(PieceReader& in, Scrambler& scrambler) {
    int count = 0;
    if (!ReadListHeader(in, 0x7FFF, count) || static_cast<uint64_t>(count) > in.remaining() / 2) return false;
    const auto fields = static_cast<std::size_t>(count);
    std::vector<std::size_t>& ends = view_.ends_;
    ends.resize(fields);
    std::size_t used = 0;
    for (std::size_t field = 0; field < fields; ++field) {
        uint16_t length = 0;
        if (!in.readU16(length)) return false;
        const uint8_t* bytes = in.take(length);
        if (bytes == nullptr) return false;
        // Most texts are short: sixteen bytes are copied at once, and what goes past the
        // text is overwritten by the next one or lies past the record.
        if (block_.size() - used < std::max<std::size_t>(length, ShortText)) {
            GrowWiping(block_, used, used + length + ShortText);
        }
        if (length <= ShortText) std::memcpy(block_.data() + used, bytes, ShortText);
        else std::memcpy(block_.data() + used, bytes, length);
        used += length;
        ends[field] = used;
    }
    view_.block_ = block_.data();
    view_.plain_ = scrambler.apply(block_.data(), used);
    if (!view_.plain_) convertTexts();
    return true;
}

void RecordReader::convertTexts() {
    const std::size_t fields = view_.ends_.size();
    if (converted_.size() < fields) {
        // Growing moves the texts of earlier records, which are not needed any more.
        for (std::string& text : converted_) sodium_memzero(text.data(), text.size());
        converted_.resize(fields);
    }
    view_.texts_.resize(fields);
    std::size_t start = 0;
    for (std::size_t field = 0; field < fields; ++field) {
        std::string_view text(block_.data() + start, view_.ends_[field] - start);
        start = view_.ends_[field];
        view_.texts_[field] = text;
        if (IsPlainAscii(text.data(), text.size())) continue;
        // Texts hold no zero byte: one that does ends there, as Load reads it.
        text = text.substr(0, std::min(text.find('\0'), text.size()));
        std::string& kept = converted_[field];
        sodium_memzero(kept.data(), kept.size());
        kept = platform::StoredTextToUtf8(text);
        view_.texts_[field] = kept;
    }
}

CardRecord RecordView::Record() const {
    CardRecord record(ends_.size());
    for (std::size_t field = 0; field < ends_.size(); ++field) {
        record.Fields.emplace_back(Field(static_cast<int>(field)));
    }
    return record;
}

namespace {

bool ReadRecords(PieceReader& in, const std::function<void(int, const RecordView&)>& each) {
    if (!ReadPlainHeader(in)) return false;
    int count = 0;
    if (!ReadListHeader(in, CardCollection::MaxCount, count)) return false;
    if (!platform::IsStoredTypeRegistered(CardRecordType)) return false;
    Scrambler scrambler;
    RecordReader reader;
    bool read = true;
    for (int number = 1; read && number <= count; ++number) {
        uint16_t type = 0;
        read = in.readU16(type) && type == CardRecordType && reader.read(in, scrambler);
        if (read) each(number, reader.view());
    }
    // The duplicates byte.
    return read && in.remaining() >= 1;
}

}  // namespace

bool ForEachRecord(const std::string& path, const std::function<void(int, const RecordView&)>& each) {
    const int fd = OpenForReading(path);
    if (fd < 0) return false;
    struct stat info {};
    bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<uint64_t>(info.st_size) <= MostBookFileBytes;
    if (read) {
        PieceReader in(fd, static_cast<uint64_t>(info.st_size));
        read = ReadRecords(in, each);
    }
    ::close(fd);
    return read;
}

}  // namespace core
