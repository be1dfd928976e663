#pragma once
// The records of a book file read one at a time, for commands that only look at them:
// a full book held as records takes several times the file's size.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_record.h"

namespace core {

// One record as the stream hands it over: views of its texts, which hold only until
// the next record. A text is what Load would give the field.
class RecordView {
public:
    std::size_t FieldCount() const { return ends_.size(); }
    // The field's text, or the empty text when the record lacks the field.
    std::string_view Field(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= ends_.size()) return {};
        const auto at = static_cast<std::size_t>(index);
        if (!plain_) return texts_[at];
        const std::size_t start = at == 0 ? 0 : ends_[at - 1];
        return std::string_view(block_ + start, ends_[at] - start);
    }
    // True when every text is ASCII (bytes 1 to 127) as stored: then the texts lie end
    // to end in field order, as Joined gives them.
    bool Plain() const { return plain_; }
    // Only for a Plain record: the texts of the first `count` fields (of all, when the
    // record has fewer) end to end, without separators, and where each of them ends.
    std::string_view Joined(std::size_t count) const {
        count = std::min(count, ends_.size());
        return std::string_view(block_, count == 0 ? 0 : ends_[count - 1]);
    }
    std::span<const std::size_t> Ends(std::size_t count) const {
        return std::span<const std::size_t>(ends_.data(), std::min(count, ends_.size()));
    }
    // A record of the same texts that outlives the view, without a serial number.
    CardRecord Record() const;

private:
    friend class RecordReader;
    const char* block_ = nullptr;
    std::vector<std::size_t> ends_;         // each text's end in the block
    std::vector<std::string_view> texts_;  // every text, when one is not plain
    bool plain_ = true;
};

// Hands the records of the book file at `path` to `each` in the file's order, which is
// the order Load keeps, with the numbers the book gives them (from 1). Only a file in
// the layout Save writes without a password is read so; the file is read in bounded
// pieces, with the checks Load makes. False for any other file, a damaged one, or one
// that cannot be read: `each` may have had some records, and what Load reads is what
// counts.
bool ForEachRecord(const std::string& path, const std::function<void(int, const RecordView&)>& each);

}  // namespace core
