// Logic suites: plain GoogleTest, each test on a fresh state of its suite's parts
// (KIV_SUITE_STATE names the header that says which, see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include KIV_SUITE_STATE

int main(int argc, char** argv) {
    [[maybe_unused]] testing_support::SuiteState state;
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::GiveEachTestAFresh<testing_support::SuiteState>();
    return RUN_ALL_TESTS();
}
