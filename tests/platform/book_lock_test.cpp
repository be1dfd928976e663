// One writer per book: the lock file beside the book, who waits for whom, and the
// cache directory where the book's folder cannot hold the lock.
#include "platform/book_lock.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/file_bytes.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::BookLock;
using platform::BookWriter;
using Outcome = platform::BookLock::Outcome;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class BookLockTest : public ::testing::Test {
protected:
    std::string Book(const char* name = "DATA.dat") const { return dir_.file(name); }
    testing_support::TempDir dir_;
};

TEST_F(BookLockTest, TheLockIsAnEmptyPrivateHiddenFileBesideTheBookThatStays) {
    for (const char* name : {"DATA.dat", "Work.dat"}) {
        {
            BookLock lock;
            ASSERT_EQ(lock.take(Book(name), BookWriter::CommandLine, 0ms), Outcome::Held);
            EXPECT_EQ(lock.path(), dir_.file("." + std::string(name) + ".lock"));
        }
        struct stat info {};
        ASSERT_EQ(::stat(dir_.file("." + std::string(name) + ".lock").c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_size, 0);
    }
    // Through a link, the lock is the linked book's.
    fs::create_directories(dir_.file("elsewhere"));
    fs::create_symlink(dir_.file("elsewhere/Real.dat"), Book("Link.dat"));
    EXPECT_EQ(platform::BookLockPathBeside(Book("Link.dat")), dir_.file("elsewhere/.Real.dat.lock"));
}

// Who holds the book, and what a second writer of each kind gets.
struct HoldCase {
    const char* name;
    BookWriter holder;
    BookWriter second;
    Outcome answer;
};

class BookLockHoldTest : public BookLockTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(BookLockHoldTest, ASecondWriterWaitsOnlyForTheCommandLine) {
    const HoldCase& c = GetParam();
    BookLock first;
    ASSERT_EQ(first.take(Book(), c.holder, 0ms), Outcome::Held);
    BookLock second;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(second.take(Book(), c.second, 300ms), c.answer);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The window program is answered at once; a command is waited for to the end.
    if (c.holder == BookWriter::Window) EXPECT_LT(waited, 300ms);
    else EXPECT_GE(waited, 300ms);
    EXPECT_FALSE(second.held());
    // Another book is free all the while.
    BookLock other;
    EXPECT_EQ(other.take(Book("Other.dat"), c.second, 0ms), Outcome::Held);
    first.release();
    EXPECT_EQ(second.take(Book(), c.second, 0ms), Outcome::Held);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, BookLockHoldTest,
    ::testing::Values(HoldCase{"CommandAfterCommand", BookWriter::CommandLine, BookWriter::CommandLine,
                               Outcome::HeldByCommandLine},
                      HoldCase{"WindowAfterCommand", BookWriter::CommandLine, BookWriter::Window,
                               Outcome::HeldByCommandLine},
                      HoldCase{"CommandAfterWindow", BookWriter::Window, BookWriter::CommandLine, Outcome::HeldByWindow},
                      HoldCase{"WindowAfterWindow", BookWriter::Window, BookWriter::Window, Outcome::HeldByWindow}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BookLockTest, AWaitingWriterGetsTheBookWhenTheOtherLetsGo) {
    BookLock first;
    ASSERT_EQ(first.take(Book(), BookWriter::CommandLine, 0ms), Outcome::Held);
    std::thread releaser([&first] {
        std::this_thread::sleep_for(200ms);
        first.release();
    });
    BookLock second;
    EXPECT_EQ(second.take(Book(), BookWriter::CommandLine, 10s), Outcome::Held);
    releaser.join();
    // A wait the caller ends early ends at once.
    BookLock third;
    EXPECT_EQ(third.take(Book(), BookWriter::Window, 10s, [] { return false; }), Outcome::HeldByCommandLine);
}

TEST_F(BookLockTest, AFolderThatCannotHoldTheLockSendsItToTheCache) {
    fs::permissions(dir_.path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    fs::create_directories(dir_.file("cache"));
    fs::permissions(dir_.file("cache"), fs::perms::all);
    fs::create_directories(dir_.file("books"));
    testing_support::ScopedEnvironment cache("XDG_CACHE_HOME", dir_.file("cache"));
    testing_support::AsOrdinaryUser ordinary;  // the folder is root's, 0755
    BookLock first;
    ASSERT_EQ(first.take(dir_.file("books/DATA.dat"), BookWriter::CommandLine, 0ms), Outcome::Held);
    EXPECT_EQ(first.path().rfind(dir_.file("cache/kivrolen/DATA.dat-"), 0), 0u) << first.path();
    EXPECT_FALSE(fs::exists(dir_.file("books/.DATA.dat.lock")));
    // The same book by another path finds the same lock.
    BookLock second;
    EXPECT_EQ(second.take(dir_.file("books/../books/DATA.dat"), BookWriter::CommandLine, 0ms),
              Outcome::HeldByCommandLine);
    // Another book of that folder has its own.
    BookLock other;
    EXPECT_EQ(other.take(dir_.file("books/Other.dat"), BookWriter::CommandLine, 0ms), Outcome::Held);
}

}  // namespace
