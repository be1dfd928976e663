#pragma once
// The outcomes every reader and writer of a side file must give, checked for one file
// in the current directory: missing, whole, damaged, without the right to read it or
// with a directory in its place; a write cut short by a full disk or refused by a
// directory in its place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_outcome.h"
#include "platform/stream.h"
#include "tests/support/file_bytes.h"
#include "tests/support/full_disk.h"
#include "tests/support/ordinary_user.h"

namespace testing_support {

struct SideFile {
    std::string name;
    std::function<platform::FileOutcome()> load;
    Bytes whole;    // bytes the reader takes as they stand
    Bytes damaged;  // bytes it must call damaged
    // The box that goes with a read that failed; none where the failure is silent.
    std::optional<platform::Message> failureBox;
};

inline void ExpectReadOutcomes(const SideFile& file) {
    using platform::FileStatus;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        FileStatus status;
        int error;
        bool asOrdinaryUser = false;  // root reads every file
    };
    const Case cases[] = {
        {"missing", [] {}, FileStatus::Missing, ENOENT},
        {"whole", [&] { WriteFileBytes(file.name, file.whole); }, FileStatus::Read, 0},
        {"damaged", [&] { WriteFileBytes(file.name, file.damaged); }, FileStatus::Damaged, 0},
        {"without the right to read it",
         [&] {
             WriteFileBytes(file.name, file.whole);
             chmod(file.name.c_str(), 0);
         },
         FileStatus::Unreadable, EACCES, true},
        {"a directory in its place", [&] { std::filesystem::create_directory(file.name); }, FileStatus::Unreadable,
         platform::NotRegularFileError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(file.name + " " + c.what);
        std::filesystem::remove_all(file.name);
        c.arrange();
        platform::FileOutcome outcome;
        if (c.asOrdinaryUser) {
            AsOrdinaryUser ordinary;
            outcome = file.load();
        } else {
            outcome = file.load();
        }
        EXPECT_EQ(outcome.file, file.name);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.failed(), c.status == FileStatus::Damaged || c.status == FileStatus::Unreadable);
        if (c.status == FileStatus::Read || !file.failureBox) {
            EXPECT_FALSE(outcome.message);
            continue;
        }
        ASSERT_TRUE(outcome.message);
        EXPECT_EQ(outcome.message->text, file.failureBox->text);
        EXPECT_EQ(outcome.message->caption, file.failureBox->caption);
        EXPECT_EQ(outcome.message->icon, file.failureBox->icon);
    }
    std::filesystem::remove_all(file.name);
}

// `save` writes the file from what the program holds. The old file stays as it was.
inline void ExpectWriteFailures(const std::string& name, const std::function<platform::FileOutcome()>& save) {
    const Bytes old = {1, 2, 3};
    WriteFileBytes(name, old);
    platform::FileOutcome outcome;
    {
        FullDisk full(2);
        outcome = save();
    }
    EXPECT_EQ(outcome.file, name);
    EXPECT_EQ(outcome.status, platform::FileStatus::NotWritten);
    EXPECT_EQ(outcome.error, EFBIG);
    EXPECT_TRUE(outcome.failed());
    EXPECT_FALSE(outcome.message);
    EXPECT_EQ(ReadFileBytes(name), old);

    std::filesystem::remove(name);
    std::filesystem::create_directory(name);
    outcome = save();
    EXPECT_EQ(outcome.status, platform::FileStatus::NotWritten);
    EXPECT_EQ(outcome.error, platform::NotRegularFileError);
    EXPECT_TRUE(std::filesystem::is_directory(name));
    std::filesystem::remove(name);

    outcome = save();
    EXPECT_EQ(outcome.status, platform::FileStatus::Written);
    EXPECT_FALSE(outcome.failed());
}

}  // namespace testing_support
