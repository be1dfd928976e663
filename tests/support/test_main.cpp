// Window suites run headless on Qt's offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "program/program_state.h"
#include "tests/support/fresh_program_state.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings the program keeps (QSettings) stay out of the user's own.
    testing_support::TempDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // Outlives the application, whose windows may still read it as they go.
    program::ProgramState state;
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::GiveEachTestAFreshState();
    return RUN_ALL_TESTS();
}
