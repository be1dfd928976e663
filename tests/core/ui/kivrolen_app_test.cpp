#include "book_ui/program_services.h"
#include "core/ui/kivrolen_app.h"

#include <signal.h>
#include <sys/stat.h>

#include <QProcess>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <gtest/gtest.h>

#include "core/card_file.h"
#include "core/data_file_format.h"
#include "platform/book_lock.h"
#include "tests/core/book_test_support.h"
#include "tests/support/file_bytes.h"
#include "platform/single_instance.h"
#include "platform/ui/show_message.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"
#include "tests/support/book_outcomes.h"

namespace {

namespace fs = std::filesystem;

using testing_support::RuntimeDir;

TEST(KivrolenApp, SecondCopySaysSoAndTouchesNoFile) {
    testing_support::TempWorkDir dir;
    RuntimeDir runtime(dir.path() + "/run");
    ASSERT_TRUE(book_ui::InstallProgramServices());
    platform::SingleInstance running("kivrolen");
    ASSERT_TRUE(running.first());

    testing_driver::TestDriver driver;
    core::KivrolenApp app;
    EXPECT_EQ(app.execute(), 0);
    EXPECT_FALSE(app.FirstInstance);
    ASSERT_EQ(driver.messages().size(), 1u);
    EXPECT_EQ(driver.messages()[0].text, "Program is already running.");
    EXPECT_EQ(driver.messages()[0].caption, "INFO");
    EXPECT_EQ(driver.messages()[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(driver.messages()[0].owner, nullptr);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"run"});
}

// The book in the start-up folder has another writer: the window program waits for a
// command that changes it (up to 10 seconds), refuses at once while another session's
// window program has it, and ends as a second copy does, having written nothing.
struct HeldBookCase {
    const char* name;
    platform::BookWriter holder;
    int releaseAfterMs;   // the holder lets go then; -1: never
    const char* box;      // the box shown, "" when none
};

class HeldBookStartTest : public ::testing::TestWithParam<HeldBookCase> {};

TEST_P(HeldBookStartTest, TheWindowProgramWaitsOnlyForACommand) {
    const HeldBookCase& c = GetParam();
    testing_support::TempWorkDir dir;
    RuntimeDir runtime(dir.path() + "/run");
    ASSERT_TRUE(book_ui::InstallProgramServices());
    core::RegisterCoreStoredTypes();
    {
        core::CardFile book(true, false, 1);
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = {"95/12/31", "Bank", "", "", "", "", "", "", "", ""};
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }
    const std::string book = dir.file("DATA.dat");
    platform::BookLock other;
    ASSERT_EQ(other.take(book, c.holder, {}), platform::BookLock::Outcome::Held);
    std::thread releaser;
    if (c.releaseAfterMs >= 0) {
        releaser = std::thread([&other, &c] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMs));
            other.release();
        });
    }
    testing_driver::TestDriver driver;
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        QWidget* window = platform::MainWindow();
        if (window == nullptr || !window->isVisible() || shown) return;
        shown = true;
        raise(SIGTERM);
    });
    poll.start(10);
    const auto start = std::chrono::steady_clock::now();
    core::KivrolenApp app;
    EXPECT_EQ(app.execute(), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    if (releaser.joinable()) releaser.join();
    EXPECT_EQ(shown, *c.box == '\0');
    if (*c.box == '\0') {
        EXPECT_TRUE(driver.messages().empty());
    } else {
        ASSERT_EQ(driver.messages().size(), 1u);
        EXPECT_EQ(driver.messages()[0].text, "The book " + book + c.box);
        EXPECT_EQ(driver.messages()[0].caption, "INFO");
        EXPECT_FALSE(fs::exists(dir.file("DATA.$$$")));  // nothing was written
    }
    if (c.holder == platform::BookWriter::CommandLine && c.releaseAfterMs < 0) {
        EXPECT_GE(took, std::chrono::seconds(10));
    }
    if (c.holder == platform::BookWriter::Window) {
        EXPECT_LT(took, std::chrono::seconds(5));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldBookStartTest,
    ::testing::Values(HeldBookCase{"ACommandThatEndsSoon", platform::BookWriter::CommandLine, 300, ""},
                      HeldBookCase{"ACommandThatGoesOn", platform::BookWriter::CommandLine, -1,
                                   " is being changed by kivrolen-cli.\rKivrolen ends."},
                      HeldBookCase{"AnotherSessionsWindow", platform::BookWriter::Window, -1,
                                   " is open in Kivrolen in another session.\rKivrolen ends."}),
    [](const auto& param) { return std::string(param.param.name); });

// The program's own handlers are in place once it catches SIGTERM.
bool CatchesSigterm(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            // The line holds a hexadecimal mask in which signal n is bit n - 1. SIGTERM is 15 on
            // Linux, so bit 14 (0x4000) is tested.
            unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask & (1ull << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

// The processor time the process has used, in clock ticks.
long long UsedTime(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name stands in parentheses and may itself hold blanks or a ')', so counting starts after
    // the last one; 2 skips the parenthesis and the blank.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long used = 0;
    // After the name: state is field 3, utime 14 and stime 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) used += std::stoll(field);
    }
    return used;
}

// Waits until the program has started and idles in its event loop: its signal
// handlers are in place and it has used no processor time for half a second.
bool WaitUntilIdle(qint64 pid) {
    // No process has used -1 ticks, so the first reading never counts as quiet.
    long long last = -1;
    int quiet = 0;
    // At 50 ms a turn, ten quiet readings in a row make the half second, and 1200 turns give up
    // after about a minute.
    for (int i = 0; i < 1200 && quiet < 10; ++i) {
        QThread::msleep(50);
        const long long used = UsedTime(pid);
        // Any processor time used, or a handler not yet in place, starts the count again from 0.
        quiet = CatchesSigterm(pid) && used == last ? quiet + 1 : 0;
        last = used;
    }
    return quiet >= 10;
}

// The soft limit of core files, "0" when the program writes none.
std::string CoreFileLimit(qint64 pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line)) {
        if (line.rfind("Max core file size", 0) == 0) {
            // The label is 18 characters long and the soft limit is the first word after it. It is
            // kept as text because it can also read "unlimited".
            std::istringstream fields(line.substr(18));
            std::string soft;
            fields >> soft;
            return soft;
        }
    }
    // An empty result differs from "0", so a limit that cannot be read fails the test.
    return {};
}

std::filesystem::file_time_type Written(const std::string& path) { return fs::last_write_time(path); }

// Every file in the folder with its inode and modification time.
std::map<std::string, std::pair<ino_t, long long>> FileTimes(const std::string& folder) {
    std::map<std::string, std::pair<ino_t, long long>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        files[entry.path().string()] = {info.st_ino, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
    }
    return files;
}

// Starts the program in `dir` under the offscreen platform and waits until it idles.
void StartAndWaitUntilIdle(QProcess& program, const testing_support::TempWorkDir& dir, const RuntimeDir& runtime) {
    program.setWorkingDirectory(QString::fromStdString(dir.path()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
    program.setProcessEnvironment(environment);
    program.start(KIV_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitUntilIdle(program.processId()));
}

// Starts the program in `dir`, waits until it idles and ends it with SIGTERM.
void RunAndTerminate(const testing_support::TempWorkDir& dir, const RuntimeDir& runtime) {
    QProcess program;
    StartAndWaitUntilIdle(program, dir, runtime);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(CoreFileLimit(program.processId()), "0");
    kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

TEST(KivrolenApp, SigtermSavesEverythingInOrderAndExitsZeroAndNoCoreIsWritten) {
    testing_support::TempWorkDir dir;
    RuntimeDir runtime(dir.path() + "/run");
    core::RegisterCoreStoredTypes();
    {
        core::CardFile book(true, false, 1);
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = {"95/12/31", "Bank", "", "", "me", "secret", "", "", "", ""};
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        ASSERT_EQ(book.Status, core::CardFile::StatusIdle);
    }
    const auto bookAtStart = FileTimes(dir.path()).at(dir.file("DATA.dat"));

    RunAndTerminate(dir, runtime);
    // Options, colour scheme, pick lists, each new; the book, which the run did not
    // change, is not written.
    const char* order[] = {"kivrolen.opt", "color.lst", "LIST1.cmb", "LIST2.cmb"};
    for (const char* name : order) ASSERT_TRUE(fs::exists(dir.file(name))) << name;
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LE(Written(dir.file(order[i - 1])), Written(dir.file(order[i]))) << order[i];
    }
    EXPECT_EQ(FileTimes(dir.path()).at(dir.file("DATA.dat")), bookAtStart);
    EXPECT_FALSE(fs::exists(dir.file("DATA.$$$")));
    core::CardFile reread(true, false, 1);
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    ASSERT_EQ(reread.Records.Count(), 1);
    EXPECT_EQ(reread.Records.At(0).Field(core::Password1Field), "secret");

    // A run that only looked changes no file at all.
    const auto before = FileTimes(dir.path());
    RunAndTerminate(dir, runtime);
    auto after = FileTimes(dir.path());
    // The lock's own file is the runtime directory's business.
    std::erase_if(after, [&](const auto& file) { return file.first.rfind(runtime.path(), 0) == 0; });
    auto expected = before;
    std::erase_if(expected, [&](const auto& file) { return file.first.rfind(runtime.path(), 0) == 0; });
    EXPECT_EQ(after, expected);
}

// A close after SIGTERM that cannot save a file says so on standard error, one line
// naming the file and the system's reason, and still ends at once with the old
// contents in place.
TEST(KivrolenApp, ASignalsCloseTellsEveryFileItCouldNotSaveOnStandardError) {
    testing_support::TempWorkDir dir;
    RuntimeDir runtime(dir.path() + "/run");
    core::RegisterCoreStoredTypes();
    testing_support::WriteFileBytes(dir.file("DATA.dat"),
                                    booktest::FileBuilder().signature().records({booktest::Card("95/12/31", {"Bank"})}).bytes);
    QProcess program;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitUntilIdle(program, dir, runtime));
    for (const char* name : {"kivrolen.opt", "LIST2.cmb"}) fs::create_directories(dir.file(name) + "/inside");
    kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const std::string err = program.readAllStandardError().toStdString();
    for (const char* line : {"kivrolen: ERROR: kivrolen.opt could not be written: it is not a regular file\n",
                             "kivrolen: ERROR: LIST2.cmb could not be written: it is not a regular file\n"}) {
        EXPECT_NE(err.find(line), std::string::npos) << err;
    }
    EXPECT_LT(err.find("kivrolen.opt"), err.find("LIST2.cmb")) << err;
    for (const char* name : {"kivrolen.opt", "LIST2.cmb"}) EXPECT_TRUE(fs::is_directory(dir.file(name) + "/inside"));
    for (const char* name : {"color.lst", "LIST1.cmb"}) EXPECT_TRUE(fs::is_regular_file(dir.file(name))) << name;
}

// Another machine's version arrives while the program runs; the close that nobody
// attends merges it and says so on standard error (and at the next start).
TEST(KivrolenApp, AnUnattendedCloseMergesAnotherVersionAndSaysSoOnStandardError) {
    testing_support::TempWorkDir dir;
    RuntimeDir runtime(dir.path() + "/run");
    core::RegisterCoreStoredTypes();
    // An older layout, which the run saves once in the current one.
    testing_support::WriteFileBytes(
        dir.file("DATA.dat"), booktest::FileBuilder().signature().records({booktest::Card("95/12/31", {"Bank"})}).bytes);
    QProcess program;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitUntilIdle(program, dir, runtime));
    {
        core::CardFile theirs(true, false, 1);
        theirs.FileName = dir.file("THEIRS.dat");
        for (const char* site : {"Bank", "Forum"}) {
            auto record = std::make_unique<core::CardRecord>();
            record->Fields = {"95/12/31", site, "", "", "", "", "", "", "", ""};
            theirs.Insert(record);
        }
        ASSERT_TRUE(testing_support::Written(theirs.Save(core::BookPassword())));
    }
    fs::rename(dir.file("THEIRS.dat"), dir.file("DATA.dat"));
    kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_NE(err.find("Kivrolen merged that version into its book: 1 record came in, 0 records went out."),
              std::string::npos)
        << err;
    core::CardFile reread(true, false, 1);
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    EXPECT_EQ(reread.Records.Count(), 2);
    ASSERT_TRUE(fs::is_directory(dir.file("merged")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("merged")), fs::directory_iterator()), 1);
}

}  // namespace
