#include "core/ui/kivrolen_app.h"

#include <signal.h>
#include <sys/stat.h>

#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <gtest/gtest.h>

#include "core/card_file.h"
#include "core/data_file_format.h"
#include "platform/single_instance.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"

namespace {

namespace fs = std::filesystem;

using testing_support::RuntimeDir;

TEST(KivrolenApp, SecondCopySaysSoAndTouchesNoFile) {
    testing_support::TempWorkDir dir;
    RuntimeDir runtime(dir.path() + "/run");
    ASSERT_TRUE(core::InstallProgramServices());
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

// The program's own handlers are in place once it catches SIGTERM.
bool CatchesSigterm(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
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
    long long last = -1;
    int quiet = 0;
    for (int i = 0; i < 1200 && quiet < 10; ++i) {
        QThread::msleep(50);
        const long long used = UsedTime(pid);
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
            std::istringstream fields(line.substr(18));
            std::string soft;
            fields >> soft;
            return soft;
        }
    }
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

// Starts the program in `dir`, waits until it idles and ends it with SIGTERM.
void RunAndTerminate(const testing_support::TempWorkDir& dir, const RuntimeDir& runtime) {
    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(dir.path()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
    program.setProcessEnvironment(environment);
    program.start(KIV_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitUntilIdle(program.processId()));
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
        book.Save();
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
    reread.Load();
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

}  // namespace
