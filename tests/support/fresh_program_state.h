#pragma once
// Every test starts from the program's initial state: a listener gives each test a
// ProgramState of its own, made before the fixture and gone after it. Suite set-ups
// run on the state `main` owns.
#include <gtest/gtest.h>

#include <optional>

#include "program/program_state.h"

namespace testing_support {

class FreshProgramState : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { state_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { state_.reset(); }

private:
    std::optional<program::ProgramState> state_;
};

// Call once, after InitGoogleTest.
inline void GiveEachTestAFreshState() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramState);
}

}  // namespace testing_support
