#pragma once
// What the book's Load and Save came to, checked with the outcome told when it fails.
#include <gtest/gtest.h>

#include "core/card_file.h"
#include "platform/file_outcome.h"

namespace testing_support {

// The file holds the book: it was written, or needed no writing.
inline ::testing::AssertionResult Written(const platform::FileOutcome& outcome) {
    if (outcome.status == platform::FileStatus::Written) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << platform::Describe(outcome);
}

// Every record of the file was read.
inline ::testing::AssertionResult Loaded(const platform::FileReading<core::LoadResult>& reading) {
    if (reading.value == core::LoadResult::Loaded) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "load result " << static_cast<int>(reading.value) << ", "
                                         << platform::Describe(reading.outcome);
}

}  // namespace testing_support
