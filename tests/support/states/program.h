#pragma once
// Suites on the whole program (the start, the windows that start the book): every part.
#include "program/program_state.h"
#include "tests/support/suite_state.h"

namespace testing_support {
using SuiteState = program::ProgramState;
}  // namespace testing_support
