#include "platform/ui/session_end.h"

#include <signal.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The first signal asks for the close, a second changes nothing; a third ends the
// program at once, whatever it is doing (here: not even running its event loop).
TEST(SessionEndDeathTest, AThirdSignalEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int asked = 0;
            platform::SessionEnd end([&asked] { ++asked; });
            raise(SIGTERM);
            raise(SIGHUP);
            QCoreApplication::processEvents();
            std::fprintf(stderr, "asked %d\n", asked);
            raise(SIGINT);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "asked 1");
}

}  // namespace
