#include "core/ui/kivrolen_app.h"

#include <signal.h>
#include <sys/stat.h>

#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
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
    ASSERT_TRUE(InstallProgramServices());
    platform::SingleInstance running("kivrolen");
    ASSERT_TRUE(running.first());

    testing_driver::TestDriver driver;
    KivrolenApp app;
    EXPECT_EQ(app.Execute(), 0);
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

std::filesystem::file_time_type Written(const std::string& path) { return fs::last_write_time(path); }

TEST(KivrolenApp, SigtermSavesEverythingInOrderAndExitsZero) {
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

    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(dir.path()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
    program.setProcessEnvironment(environment);
    program.start(KIV_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    for (int i = 0; i < 600 && !CatchesSigterm(program.processId()); ++i) QThread::msleep(50);
    ASSERT_TRUE(CatchesSigterm(program.processId()));
    kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    // Options, colour scheme, pick lists, then the book (the previous one kept).
    const char* order[] = {"kivrolen.opt", "color.lst", "LIST1.cmb", "LIST2.cmb", "DATA.dat"};
    for (const char* name : order) ASSERT_TRUE(fs::exists(dir.file(name))) << name;
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LE(Written(dir.file(order[i - 1])), Written(dir.file(order[i]))) << order[i];
    }
    EXPECT_TRUE(fs::exists(dir.file("DATA.$$$")));
    core::CardFile reread(true, false, 1);
    reread.Load();
    ASSERT_EQ(reread.Records.Count(), 1);
    EXPECT_EQ(reread.Records.At(0).Field(core::Password1Field), "secret");
}

}  // namespace
