// Load on arbitrary bytes in every layout. A book that loads without a word is
// saved and loaded again and must come back the same; one said to ask for its
// password does not load without asking. The records read one at a time, when the
// file allows it, are the ones Load reads.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/record_stream.h"
#include "platform/message_box.h"
#include "program/program_state.h"

namespace {

int messages = 0;
int prompts = 0;

// For the whole run: the fuzzer gives no other place to keep them.
const platform::ScopedMessagePresenter Counter([](const platform::Message&) {
    ++messages;
    return platform::MessageResult::Ok;
});
// The prompt is left with Esc every time.
const core::ScopedPasswordEntry Escape([] {
    ++prompts;
    return std::optional<core::SecureText>();
});

const std::string& Directory() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/kiv-fuzz-data-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        return std::string(pattern);
    }();
    return dir;
}

std::vector<std::vector<std::string>> FieldsOf(const core::CardCollection& records) {
    std::vector<std::vector<std::string>> all;
    for (int i = 0; i < records.Count(); ++i) all.push_back(records.At(i).Fields);
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A masked password is turned into a verifier at production cost, about a second
    // each; such inputs are left to the unit tests (the rest of that layout is read
    // by the same code as the current one).
    if (size >= 4 && data[0] == 0x02 && data[1] == 0x96 && data[3] != 0) return 0;
    const std::string path = Directory() + "/DATA.dat";
    std::remove(path.c_str());
    std::remove((Directory() + "/DATA.$$$").c_str());
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Each input starts from the program's initial state.
    program::ProgramState state;
    core::RegisterCoreStoredTypes();
    messages = 0;
    // The question a writer asks before it takes the book's lock: a password asked
    // for means one the book's load asks for too.
    const bool asks = core::BookAsksForPassword(path);
    prompts = 0;
    // The reader of other copies (a sync engine's, another machine's), which asks for
    // nothing, reads what the book's load reads.
    core::CardCollection copy(1, 1);
    const core::CopyRead copyRead = core::ReadBookCopy(std::vector<uint8_t>(data, data + size), copy, nullptr);
    if (copy.Count() > core::CardCollection::MaxCount) std::abort();
    core::CardFile book(true, false, 1);
    book.FileName = path;
    // Only a file read part-way leaves the book loading.
    const core::LoadResult loaded = book.Load().value;
    if ((loaded == core::LoadResult::Unreadable) != (book.Status != core::CardFile::StatusIdle)) std::abort();
    if (asks && prompts == 0 && book.Status == core::CardFile::StatusIdle) std::abort();
    if (book.Records.Count() > core::CardCollection::MaxCount) std::abort();
    std::vector<std::vector<std::string>> streamed;
    const bool streams = core::ForEachRecord(path, [&](int number, const core::RecordView& record) {
        if (number != static_cast<int>(streamed.size()) + 1) std::abort();
        streamed.push_back(record.Record().Fields);
        // A plain record's texts lie end to end, as its search reads them.
        if (record.Plain()) {
            std::string joined;
            for (const std::string& text : streamed.back()) {
                if (!core::IsPlainAscii(text.data(), text.size())) std::abort();
                joined += text;
            }
            if (record.Joined(record.FieldCount()) != joined) std::abort();
        }
    });
    if (streams && (loaded != core::LoadResult::Loaded || messages != 0 || prompts != 0 ||
                    streamed != FieldsOf(book.Records))) {
        std::abort();
    }
    if (book.Status != core::CardFile::StatusIdle || book.NoSave || messages != 0) return 0;

    const auto fields = FieldsOf(book.Records);
    if (copyRead == core::CopyRead::Read && FieldsOf(copy) != fields) std::abort();
    // A legacy text can grow past what a 16-bit length holds once it is UTF-8; such a
    // book cannot be saved, which the save reports.
    for (const auto& record : fields) {
        for (const auto& field : record) {
            if (field.size() > 0xFFFF) return 0;
        }
    }
    const auto verifier = core::BookPassword().PasswordVerifier;
    const uint8_t keyStart = book.Rule().KeyStart, keyEnd = book.Rule().KeyEnd;
    if (book.Save(core::BookPassword()).failed() || book.Status != core::CardFile::StatusIdle) std::abort();
    core::CardFile again(true, false, 1);
    again.FileName = path;
    if (again.Load().value != core::LoadResult::Loaded) std::abort();
    if (again.Status != core::CardFile::StatusIdle || messages != 0) std::abort();
    if (FieldsOf(again.Records) != fields || core::BookPassword().PasswordVerifier != verifier) std::abort();
    if (again.Rule().KeyStart != keyStart || again.Rule().KeyEnd != keyEnd) std::abort();
    return 0;
}
