#pragma once
// Shared pieces of the book tests: a fresh directory per test, a record of every
// message box, a scripted password prompt and a builder for data-file bytes. The
// whole-file byte helpers come along, so that the tests need only this namespace.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/encrypted_layout.h"
#include "platform/message_box.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/temp_dir.h"

namespace booktest {

using testing_support::Bytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

inline bool Contains(const Bytes& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// True when `text` appears in `bytes` as it is or scrambled from any counter.
inline bool Reveals(const Bytes& bytes, const std::string& text) {
    if (Contains(bytes, text)) return true;
    for (uint32_t start = 0; start < core::ScrambleTable.size(); ++start) {
        core::Scrambler scrambler;
        scrambler.ScrambleCounter = start;
        std::string scrambled = text;
        scrambler.apply(scrambled);
        if (Contains(bytes, scrambled)) return true;
    }
    return false;
}

// The bytes of a data file, built by hand so that the reader is checked against
// the layout rather than against the writer.
class FileBuilder : public testing_support::LittleEndianBuilder<FileBuilder> {
public:
    // A text with 16-bit length, scrambled when `scrambled` (the counter runs on).
    FileBuilder& text(const std::string& value) {
        u16(static_cast<uint16_t>(value.size()));
        for (char ch : value) {
            auto c = static_cast<uint8_t>(ch);
            uint8_t t = core::ScrambleTable[counter % 13];
            bytes.push_back(scrambled && c != t ? static_cast<uint8_t>(c ^ t) : c);
            ++counter;
        }
        return *this;
    }
    FileBuilder& signature(const std::string& name = "Kivrolen", uint8_t keyStart = 0, uint8_t keyEnd = 0) {
        return u16(0xFEEF).u8(static_cast<uint8_t>(name.size())).raw(name).u8(keyStart).u8(keyEnd);
    }
    FileBuilder& records(const std::vector<std::vector<std::string>>& cards, uint16_t delta = 1) {
        const auto count = static_cast<uint16_t>(cards.size());
        u16(count).u16(count).u16(delta);
        for (const auto& fields : cards) {
            const auto fieldCount = static_cast<uint16_t>(fields.size());
            u16(9991).u16(fieldCount).u16(fieldCount).u16(1);
            for (const auto& field : fields) text(field);
        }
        return u8(1);
    }
    // The password block of the current layout.
    FileBuilder& verifierBlock(bool required, const std::optional<core::Verifier>& verifier) {
        scrambled = true;
        u16(core::VerifierMarker).u8(required ? 1 : 0);
        if (verifier) bytes.insert(bytes.end(), verifier->begin(), verifier->end());
        else zeros(core::VerifierSize);
        return *this;
    }
    // The password block of the older layout that stored the password masked.
    FileBuilder& maskedPasswordBlock(bool required, const std::string& password) {
        scrambled = true;
        u16(0x9602).u8(required ? 1 : 0);
        for (std::size_t k = 0; k < password.size(); ++k) {
            u8(static_cast<uint8_t>(static_cast<uint8_t>(password[k]) ^ core::PasswordTable[k]));
        }
        return zeros(26 - password.size());
    }

    bool scrambled = false;
    uint32_t counter = 1;
};

// Ten fields: the Date, then the given ones, the rest empty.
inline std::vector<std::string> Card(const std::string& date, std::vector<std::string> more = {}) {
    std::vector<std::string> fields{date};
    fields.insert(fields.end(), more.begin(), more.end());
    fields.resize(10);
    return fields;
}

inline std::unique_ptr<core::CardRecord> MakeRecord(std::vector<std::string> fields) {
    auto record = std::make_unique<core::CardRecord>();
    record->Fields = std::move(fields);
    return record;
}

inline std::optional<core::Verifier> CheapVerifier(const std::string& password) {
    return core::MakeVerifier(core::SecureText(password), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                              crypto_pwhash_argon2id_MEMLIMIT_MIN);
}

// A key of `password` at the cheapest cost libsodium allows.
inline std::optional<core::BookKey> CheapKey(const std::string& password) {
    return core::BookKey::Make(core::SecureText(password), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                               crypto_pwhash_argon2id_MEMLIMIT_MIN);
}

inline std::vector<std::vector<std::string>> FieldsOf(const core::CardCollection& records) {
    std::vector<std::vector<std::string>> all;
    for (int i = 0; i < records.Count(); ++i) all.push_back(records.At(i).Fields);
    return all;
}

using testing_support::AsOrdinaryUser;

// Every test runs in a fresh directory of its own (and, as every test, on a fresh
// program state); message boxes and password prompts are recorded and answered from a
// script.
class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::RegisterCoreStoredTypes();
    }

    std::string Path(const std::string& name) const { return workDir.file(name); }

    // A book object as the table of contents makes it, with no book password in force.
    core::CardFile NewBook(const std::string& name = "DATA.dat") {
        core::ClearBookPassword();
        core::CardFile book(true, false, 1);
        book.FileName = Path(name);
        return book;
    }

    testing_support::TempWorkDir workDir;
    std::vector<platform::Message> messages;
    std::vector<std::optional<std::string>> answers;  // none: the prompt left with Esc
    int prompts = 0;

private:
    platform::ScopedMessagePresenter presenter_{[this](const platform::Message& message) {
        messages.push_back(message);
        return platform::MessageResult::Ok;
    }};
    core::ScopedPasswordEntry entry_{[this]() -> std::optional<core::SecureText> {
        ++prompts;
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.erase(answers.begin());
        if (!answer) return std::nullopt;
        return core::SecureText(*answer);
    }};
};

inline constexpr const char* CorruptText = "Data file corrupted or in the wrong format!\rFile not loaded.";

}  // namespace booktest
