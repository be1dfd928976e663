// Logic suites: plain GoogleTest, each test on a fresh program state.
#include <gtest/gtest.h>

#include "program/program_state.h"
#include "tests/support/fresh_program_state.h"

int main(int argc, char** argv) {
    program::ProgramState state;
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::GiveEachTestAFreshState();
    return RUN_ALL_TESTS();
}
