// Window suites run headless on Qt's offscreen platform, each test on a fresh state of
// its suite's parts (KIV_SUITE_STATE, see tests/CMakeLists.txt) with a secret
// clipboard of its own.
#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/ui/secret_clipboard.h"
#include "platform/ui/window_services.h"
#include "tests/support/temp_dir.h"
#include KIV_SUITE_STATE

namespace {

// The clipboard's delay (which the security settings put in force) goes with the test
// that set it.
class WindowTestState {
private:
    testing_support::SuiteState state_;
    platform::SecretClipboard clipboard_;
    platform::ScopedService<QPointer<platform::SecretClipboard>> installed_{&platform::WindowServices::clipboard,
                                                                            &clipboard_};
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings the program keeps (QSettings) stay out of the user's own.
    testing_support::TempDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // Outlive the application, whose windows may still read them as they go. The
    // services are the process's, as the program's are (a suite below the start-up
    // also has its own in its state); the state is fresh per test.
    platform::WindowServices services;
    [[maybe_unused]] WindowTestState state;
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::GiveEachTestAFresh<WindowTestState>();
    return RUN_ALL_TESTS();
}
