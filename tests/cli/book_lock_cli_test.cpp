// kivrolen-cli as one of several writers of a book, each in a session of its own (its
// own runtime directory and home), and the files it writes besides the book.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "core/card_file.h"
#include "core/data_file_format.h"
#include "platform/book_lock.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/book_outcomes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

// Runs the real command-line program in child processes. The test's own process plays the other
// writer by taking a BookLock, and reads the results back through CardFile.
class CliWritersTest : public ::testing::Test {
protected:
    void SetUp() override { core::RegisterCoreStoredTypes(); }

    // A session of its own: its runtime directory, home and cache, nothing shared.
    std::string Session(const std::string& name) const {
        // The runtime directory is open to its owner alone, as the XDG rules require of it.
        for (const char* sub : {"run", "home"}) fs::create_directories(dir_.file(name + "/" + sub));
        fs::permissions(dir_.file(name + "/run"), fs::perms::owner_all);
        // A prefix for a shell command, hence the space at its end. env -i drops the caller's
        // environment, so the child sees just the variables named here.
        return "env -i PATH=/usr/bin:/bin HOME=" + dir_.file(name + "/home") +
               " XDG_RUNTIME_DIR=" + dir_.file(name + "/run") + " ";
    }
    // Runs the command line of the program in `session`, in the test's directory;
    // answers its exit status, its standard error in `err`.
    int Cli(const std::string& session, const std::string& args, std::string* err = nullptr) const {
        // The book is the test's DATA.dat unless the command names another.
        const std::string book = args.rfind("--book", 0) == 0 ? "" : "--book " + Book() + " ";
        // Running in the test's directory lets commands use relative names such as B.dat. Input
        // comes from /dev/null, so a prompt would meet the end of input and not wait. Each run
        // overwrites `out` and `err`.
        const std::string command = "cd " + dir_.path() + " && " + session + KIV_CLI + " " + book + args + " >" +
                                    dir_.file("out") + " 2>" + dir_.file("err") + " </dev/null";
        const int status = std::system(command.c_str());
        if (err != nullptr) *err = testing_support::ReadFileText(dir_.file("err"));
        // system answers a wait status, not an exit code; -1 stands for a shell that did not exit
        // normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Book(const char* name = "DATA.dat") const { return dir_.file(name); }
    // Loads the book without taking its lock. A set leaves the order of the records out of the
    // comparison, and equal names count once.
    std::set<std::string> Destinations(const char* name = "DATA.dat") const {
        core::CardFile book(true, false, 1);
        book.FileName = Book(name);
        EXPECT_TRUE(testing_support::Loaded(book.Load()));
        std::set<std::string> names;
        for (int i = 0; i < book.Records.Count(); ++i) names.insert(book.Records.At(i).Field(core::LockedDestinationField));
        return names;
    }

    testing_support::TempDir dir_;
};

TEST_F(CliWritersTest, TwoSessionsAddingAtOnceLoseNothing) {
    constexpr int Adds = 30;
    // Inside sh -c, $0 is the word after the script, a or b, so the destinations are a1 to a30 and
    // b1 to b30. A failed add prints "failed", which would end up in the session's output file.
    const std::string script = "for i in $(seq " + std::to_string(Adds) + "); do " KIV_CLI " --book " + Book() +
                               " add --destination $0$i --date 01/02/24 >/dev/null || echo failed; done";
    // The single quotes keep $0 and $i from the outer shell. Both loops run in the background, and
    // wait holds system until the two are done; their failures show in the output files, not in
    // the status.
    const std::string both = "cd " + dir_.path() + " && (" + Session("a") + "sh -c '" + script + "' a >" +
                             dir_.file("a.out") + " 2>&1 & " + Session("b") + "sh -c '" + script + "' b >" +
                             dir_.file("b.out") + " 2>&1 & wait)";
    ASSERT_EQ(Cli(Session("first"), "init"), 0);
    ASSERT_EQ(Cli(Session("first"), "add --destination first --date 01/02/24"), 0);
    ASSERT_EQ(std::system(both.c_str()), 0);
    EXPECT_EQ(testing_support::ReadFileText(dir_.file("a.out")), "");
    EXPECT_EQ(testing_support::ReadFileText(dir_.file("b.out")), "");
    const std::set<std::string> names = Destinations();
    // 30 from each session and the first record make 61; a save that overwrote the other session's
    // would leave fewer.
    EXPECT_EQ(names.size(), 2u * Adds + 1);
    for (int i = 1; i <= Adds; ++i) {
        EXPECT_EQ(names.count("a" + std::to_string(i)), 1u) << i;
        EXPECT_EQ(names.count("b" + std::to_string(i)), 1u) << i;
    }
    // Neither conflict copies nor temporary files may be left beside the book.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".conflict-"), std::string::npos) << name;
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
}

TEST_F(CliWritersTest, TheWindowProgramKeepsItsBookOnlyAndFromEverySession) {
    const std::string other = Session("other");
    ASSERT_EQ(Cli(other, "init"), 0);
    ASSERT_EQ(Cli(other, "add --destination First --date 01/02/24"), 0);
    ASSERT_EQ(Cli(other, "--book B.dat init"), 0);
    ASSERT_EQ(Cli(other, "--book B.dat add --destination First --date 01/02/24"), 0);
    platform::BookLock window;
    // The test holds the book as the window program would. `window` stays in scope, and the lock
    // with it, until the end of the test.
    ASSERT_EQ(window.take(Book(), platform::BookWriter::Window, {}), platform::BookLock::Outcome::Held);
    const auto before = ReadFileBytes(Book());
    std::string err;
    EXPECT_EQ(Cli(other, "add --destination Second --date 01/02/24", &err), 1);
    EXPECT_NE(err.find("the book is open in Kivrolen; close Kivrolen to change it"), std::string::npos) << err;
    // The refused add must not have touched the file.
    EXPECT_EQ(ReadFileBytes(Book()), before);
    // The lock covers one book, not the directory: B.dat stands next to the locked one and can
    // still be changed.
    EXPECT_EQ(Cli(other, "--book B.dat add --destination Second --date 01/02/24", &err), 0) << err;
    EXPECT_EQ(Destinations("B.dat"), (std::set<std::string>{"First", "Second"}));
    // Reading needs no lock.
    EXPECT_EQ(Cli(other, "ls"), 0);
}

TEST_F(CliWritersTest, TheRunningWindowProgramRefusesItsBookToAnotherSessionOnly) {
    const std::string window = Session("window"), other = Session("other");
    ASSERT_EQ(Cli(other, "init"), 0);
    ASSERT_EQ(Cli(other, "--book B.dat init"), 0);
    // The offscreen platform lets the Qt program run without a display. Its output goes to
    // /dev/null, so the pipe carries just the process id printed by echo.
    const std::string start = "cd " + dir_.path() + " && " + window + "QT_QPA_PLATFORM=offscreen " KIV_PROGRAM
                              " >/dev/null 2>&1 & echo $!";
    std::FILE* started = popen(start.c_str(), "r");
    ASSERT_NE(started, nullptr);
    long pid = 0;
    ASSERT_EQ(std::fscanf(started, "%ld", &pid), 1);
    pclose(started);
    // Until the window program has the book open.
    platform::BookLock probe;
    bool open = false;
    // Up to 1500 tries with pauses of 20 ms, about 30 seconds.
    for (int tries = 0; tries < 1500 && !open; ++tries) {
        open = probe.take(Book(), platform::BookWriter::CommandLine, {}) == platform::BookLock::Outcome::HeldByWindow;
        // Released at each try, whatever the outcome, so that the probe does not keep the book
        // from the program it is waiting for.
        probe.release();
        if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string err;
    // No fatal assertion yet: it would leave the test with the window program still running. The
    // check of `open` comes after the program has been told to end.
    if (open) {
        EXPECT_EQ(Cli(other, "add --destination Refused --date 01/02/24", &err), 1);
        EXPECT_NE(err.find("the book is open in Kivrolen; close Kivrolen to change it"), std::string::npos) << err;
        EXPECT_EQ(Cli(other, "--book B.dat add --destination Done --date 01/02/24", &err), 0) << err;
    }
    kill(static_cast<pid_t>(pid), SIGTERM);
    // Signal 0 sends nothing and only asks whether the process exists. The files are read once it
    // is gone or the 30 seconds are over.
    for (int tries = 0; tries < 1500 && kill(static_cast<pid_t>(pid), 0) == 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(open) << "the window program never held its book";
    // The refused record must be missing after the window program has ended, too.
    EXPECT_EQ(Destinations(), std::set<std::string>{});
    EXPECT_EQ(Destinations("B.dat"), std::set<std::string>{"Done"});
}

TEST_F(CliWritersTest, ACommandWaitsForAnotherOnlyTenSeconds) {
    ASSERT_EQ(Cli(Session("a"), "init"), 0);
    ASSERT_EQ(Cli(Session("a"), "add --destination First --date 01/02/24"), 0);
    platform::BookLock command;
    // Held as a command-line writer, not as the window, so the second command waits for its turn
    // before giving up. The lock is kept throughout, which makes this test take the full ten
    // seconds.
    ASSERT_EQ(command.take(Book(), platform::BookWriter::CommandLine, {}), platform::BookLock::Outcome::Held);
    std::string err;
    EXPECT_EQ(Cli(Session("b"), "rm 1", &err), 1);
    EXPECT_NE(err.find("another kivrolen-cli command has been changing the book for 10 seconds"), std::string::npos)
        << err;
    EXPECT_EQ(Destinations(), std::set<std::string>{"First"});
}

TEST_F(CliWritersTest, AChangingCommandRemovesWhatKilledSavesLeft) {
    const std::string session = Session("a");
    ASSERT_EQ(Cli(session, "init"), 0);
    ASSERT_EQ(Cli(session, "add --destination First --date 01/02/24"), 0);
    // Leftovers of a book, a pick list and an options file, since the clean-up covers more than
    // the book's own temporary files.
    for (const char* name : {"DATA.dat.tmp-k1LLed", "LIST1.cmb.tmp-Ab12Cd", "kivrolen.opt.tmp-xY9zQw"}) {
        testing_support::WriteFileBytes(dir_.file(name), testing_support::Bytes(4096, 1));
    }
    // Reading leaves them: only a writer holds the lock.
    ASSERT_EQ(Cli(session, "ls"), 0);
    EXPECT_TRUE(fs::exists(dir_.file("DATA.dat.tmp-k1LLed")));
    ASSERT_EQ(Cli(session, "add --destination Second --date 01/02/24"), 0);
    // This also shows that the add left no temporary file of its own.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST_F(CliWritersTest, AnExportNeverLandsOnTheBookOrItsFiles) {
    const std::string session = Session("a");
    ASSERT_EQ(Cli(session, "init"), 0);
    ASSERT_EQ(Cli(session, "add --destination First --date 01/02/24"), 0);
    ASSERT_EQ(Cli(session, "add --destination Second --date 01/02/24"), 0);  // the backup
    fs::create_directories(dir_.file("sub"));
    // A harmless-looking name in another directory that leads to the book.
    fs::create_symlink(Book(), dir_.file("sub/link.csv"));
    testing_support::WriteFileBytes(dir_.file("LIST1.cmb"), {0, 0, 0, 0, 0, 0, 0});
    const auto book = ReadFileBytes(Book());
    const auto backup = ReadFileBytes(Book("DATA.$$$"));
    // The book by its name, by a roundabout path and through the link, then its backup, a pick
    // list and the lock file. A comparison of names alone would let the second and third pass.
    for (const char* target : {"DATA.dat", "./sub/../DATA.dat", "sub/link.csv", "DATA.$$$", "LIST1.cmb",
                               ".DATA.dat.lock"}) {
        std::string err;
        // The single quotes matter for DATA.$$$: unquoted, the shell would put its process id in
        // place of $$.
        EXPECT_EQ(Cli(session, std::string("export --format csv '") + target + "'", &err), 1) << target;
        EXPECT_NE(err.find("; export to another file"), std::string::npos) << target << ": " << err;
    }
    EXPECT_EQ(ReadFileBytes(Book()), book);
    EXPECT_EQ(ReadFileBytes(Book("DATA.$$$")), backup);
    // is_symlink looks at the link itself, so this fails if the export had put a regular file in
    // its place.
    EXPECT_TRUE(fs::is_symlink(dir_.file("sub/link.csv")));
}

TEST_F(CliWritersTest, AnExportReplacesAFileCrashSafelyAndMakesItPrivate) {
    const std::string session = Session("a");
    ASSERT_EQ(Cli(session, "init"), 0);
    ASSERT_EQ(Cli(session, "add --destination First --password1 pw --date 01/02/24"), 0);
    // Far longer than the export, so writing over it without cutting it off would leave a tail of
    // x for the last check to find.
    testing_support::WriteFileBytes(dir_.file("out.csv"), testing_support::Bytes(100000, 'x'));
    fs::permissions(dir_.file("out.csv"), fs::perms(0644));
    ASSERT_EQ(Cli(session, "export --format csv out.csv"), 0);
    struct stat info {};
    ASSERT_EQ(::stat(dir_.file("out.csv").c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits. The file was 0644 before; the
    // export holds passwords as plain text, so only the owner may read it afterwards.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const std::string csv = testing_support::ReadFileText(dir_.file("out.csv"));
    EXPECT_NE(csv.find("First"), std::string::npos);
    EXPECT_EQ(csv.find("xxx"), std::string::npos);
}

TEST_F(CliWritersTest, ImportingAnImportedFileAgainChangesNothing) {
    const std::string session = Session("a");
    ASSERT_EQ(Cli(session, "init"), 0);
    ASSERT_EQ(Cli(session, "add --destination First --date 01/02/24"), 0);
    std::ofstream(dir_.file("in.csv")) << "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"
                                          "\"Root\",\"Mail\",\"ann\",\"pw1\",\"\",\"\"\n"
                                          "\"Root\",\"Bank\",\"bob\",\"pw2\",\"\",\"\"\n";
    // The first import adds both entries, so the second one meets nothing new.
    ASSERT_EQ(Cli(session, "import --apply in.csv"), 0);
    ASSERT_EQ(Destinations(), (std::set<std::string>{"First", "Mail", "Bank"}));
    struct stat bookBefore {}, backupBefore {};
    ASSERT_EQ(::stat(Book().c_str(), &bookBefore), 0);
    ASSERT_EQ(::stat(Book("DATA.$$$").c_str(), &backupBefore), 0);
    const auto book = ReadFileBytes(Book());
    const auto backup = ReadFileBytes(Book("DATA.$$$"));
    ASSERT_EQ(Cli(session, "import --apply in.csv"), 0);
    // `out` holds the second import's output, as each run overwrites it.
    EXPECT_NE(testing_support::ReadFileText(dir_.file("out")).find("it is unchanged"), std::string::npos) << testing_support::ReadFileText(dir_.file("out"));
    struct stat bookAfter {}, backupAfter {};
    ASSERT_EQ(::stat(Book().c_str(), &bookAfter), 0);
    ASSERT_EQ(::stat(Book("DATA.$$$").c_str(), &backupAfter), 0);
    EXPECT_EQ(ReadFileBytes(Book()), book);
    EXPECT_EQ(ReadFileBytes(Book("DATA.$$$")), backup);
    // Equal bytes alone would not show that nothing was written. Replacing a file gives it another
    // inode and rewriting it in place another time, so both are compared, for the book and its
    // backup.
    for (const auto& [before, after] : {std::pair{bookBefore, bookAfter}, std::pair{backupBefore, backupAfter}}) {
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
        EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    }
}

}  // namespace
