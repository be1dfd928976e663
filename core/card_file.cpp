/*
 * Puts records into the open book and keeps them in its order. A record passes the Date test, is
 * padded with empty fields up to FieldCount and is numbered before it is placed, since its number
 * may decide between equal keys. A bulk insertion does the same to each record but places them
 * together at the end. The ordering rule lives in Records, so replacing that collection must carry
 * the rule along.
 */
#include "core/card_file.h"

#include <filesystem>
#include <system_error>

#include "platform/message_box.h"

namespace core {

void ReportBookFull(const platform::MessageSink& tell) {
    platform::Tell(tell, {"The book is full: it holds " + std::to_string(CardCollection::MaxCount) +
                              " records.\rThe record was not added.",
                          "ERROR", platform::MessageIcon::Exclamation});
}

CardFile::CardFile(bool sorted, bool caseSensitive, uint16_t fieldCount)
    : Records(1, 1, OrderingRule{.CaseSensitive = caseSensitive}), Sorted(sorted), FieldCount(fieldCount) {
    // With an error code the call does not throw; on failure the directory is empty and FileName
    // is the bare relative name.
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    FileName = (directory / DefaultBookName).string();
}

bool CardFile::Accepts(const CardRecord* record) {
    return record != nullptr && !record->Field(DateField).empty();
}

InsertResult CardFile::Insert(std::unique_ptr<CardRecord>& record, int index) {
    if (!Accepts(record.get())) {
        record.reset();
        return InsertResult::Discarded;
    }
    // Tested before padding and numbering, so a refused record goes back unaltered and uses up no
    // serial number.
    if (Records.Full()) return InsertResult::BookFull;
    while (record->Fields.size() < FieldCount) record->Fields.emplace_back();
    GiveSerial(*record);
    if (Sorted) Records.Insert(record);
    else Records.InsertAt(index, record);
    return InsertResult::Inserted;
}

std::size_t CardFile::InsertAll(std::vector<std::unique_ptr<CardRecord>>& records) {
    std::size_t next = 0;
    // Each record goes in at index 0, so a, b, c end up as c, b, a at the front.
    if (!Sorted) {
        while (next < records.size() && Insert(records[next]) != InsertResult::BookFull) ++next;
        return next;
    }
    // What Insert does to each record, then one insertion of them all.
    std::vector<std::unique_ptr<CardRecord>> accepted;
    // Counted here because Records does not grow until InsertEach. With room for 2, the records A,
    // one without a Date, B, C give 3, and C stays with the caller.
    int room = CardCollection::MaxCount - Records.Count();
    for (; next < records.size(); ++next) {
        std::unique_ptr<CardRecord>& record = records[next];
        if (!Accepts(record.get())) {
            record.reset();
            continue;
        }
        if (room == 0) break;
        --room;
        while (record->Fields.size() < FieldCount) record->Fields.emplace_back();
        GiveSerial(*record);
        accepted.push_back(std::move(record));
    }
    Records.InsertEach(std::move(accepted));
    return next;
}

void CardFile::SetKeyRange(uint8_t start, uint8_t end) {
    OrderingRule rule = Records.Rule();
    rule.KeyStart = start;
    rule.KeyEnd = end;
    Records.SetRule(rule);
}

void CardFile::SetSerialTieBreak(bool on) {
    OrderingRule rule = Records.Rule();
    rule.SerialTieBreak = on;
    Records.SetRule(rule);
}

std::unique_ptr<CardRecord> CardFile::NewRecord(std::size_t room) {
    auto record = std::make_unique<CardRecord>(room);
    GiveSerial(*record);
    return record;
}

void CardFile::GiveSerial(CardRecord& record) {
    // Zero means not numbered yet, so a number given by NewRecord survives Insert.
    if (record.SerialNumber == 0 && Rule().SerialTieBreak) record.SerialNumber = ++NextSerial;
}

void CardFile::Resort(uint8_t start, uint8_t end) {
    if (!Sorted) return;
    SetKeyRange(start, end);
    std::vector<std::unique_ptr<CardRecord>> old = Records.TakeAll();
    Records = CardCollection(static_cast<int>(old.size()) - 1, 5, Records.Rule());
    // What Insert does to each record, in the old order; then one sort places them all.
    for (std::unique_ptr<CardRecord>& record : old) {
        // A record skipped here stays in old and is destroyed with it.
        if (!Accepts(record.get())) continue;
        while (record->Fields.size() < FieldCount) record->Fields.emplace_back();
        Records.InsertAt(Records.Count(), record);
    }
    Records.SortAsReinserted();
}

}  // namespace core
