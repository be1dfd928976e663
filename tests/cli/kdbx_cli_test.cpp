// kivrolen-cli with KeePass files: import, export and sync as a user runs them, the
// passwords from standard input, the files checked by keepassxc-cli and pykeepass.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "tests/support/file_bytes.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

class KdbxCli : public testing::Test {
protected:
    // A command line in the test's directory, without a terminal, `input` on standard input.
    Result Shell(const std::string& command, const std::string& input = "") {
        std::ofstream(dir_.file(".in"), std::ios::binary) << input;
        const std::string line = "cd " + dir_.path() + " && setsid " + command + " <.in >.out 2>.err";
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::ReadFileText(dir_.file(".out")), testing_support::ReadFileText(dir_.file(".err"))};
    }
    Result Cli(const std::string& args, const std::string& input = "") {
        return Shell(std::string(KIV_CLI) + " " + args, input);
    }
    // The book's records as "ls" shows them.
    std::string Listing() { return Cli("--password-stdin ls", bookPassword_).out; }
    void MakeBook(const std::vector<std::string>& adds, const std::string& password = "") {
        bookPassword_ = password.empty() ? "" : password + "\n";
        ASSERT_EQ(Cli("init").status, 0);
        if (!password.empty()) {
            ASSERT_EQ(Cli("--password-stdin passwd", password + "\n" + password + "\n").status, 0);
        }
        for (const std::string& add : adds) ASSERT_EQ(Cli("--password-stdin add " + add, bookPassword_).status, 0);
    }
    std::string Pykeepass(const std::string& script, const std::string& args) {
        return Shell(std::string("/usr/bin/python3 ") + KIV_FIXTURES + "/kdbx/" + script + " " + args).out;
    }

    testing_support::TempDir dir_;
    testing_support::ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", dir_.path()};
    testing_support::ScopedEnvironment bookDir_{"KIVROLEN_BOOK_DIR", dir_.path()};
    testing_support::ScopedEnvironment home_{"HOME", dir_.file("home")};
    std::string bookPassword_;
};

TEST_F(KdbxCli, ExportOfABookWithAPasswordReadByKeePassXC) {
    MakeBook({"--destination Bank --user ann --password1 'p w' --category Money/Cards", "--destination Mail"}, "book");
    const Result exported = Cli("--password-stdin export --format kdbx phone.kdbx", "book\nphone\n");
    ASSERT_EQ(exported.status, 0) << exported.err;
    struct stat info {};
    ASSERT_EQ(stat(dir_.file("phone.kdbx").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Shell("keepassxc-cli ls -q -R -f phone.kdbx", "phone\n").out, "Mail\nMoney/\nMoney/Cards/\nMoney/Cards/Bank\n");
    EXPECT_EQ(Shell("keepassxc-cli show -q -s -a UserName -a Password phone.kdbx Money/Cards/Bank", "phone\n").out,
              "ann\np w\n");
    // Import brings back the same book; a wrong password changes nothing.
    const std::string before = Listing();
    const Result wrong = Cli("--password-stdin import --apply phone.kdbx", "book\nwrong\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("the password or key file is wrong"), std::string::npos) << wrong.err;
    EXPECT_EQ(Listing(), before);
    // The dry run reads the book too (its password first): both records are there already.
    const Result plan = Cli("--password-stdin import phone.kdbx", "book\nphone\n");
    EXPECT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(plan.out, "KeePass database: 0 to add, 2 already in the book, 0 refused\n"
                        "skip    entry 1: already in the book\nskip    entry 2: already in the book\n"
                        "The book is unchanged; run again with --apply to add the records.\n");
}

TEST_F(KdbxCli, ImportWithAKeyFile) {
    MakeBook({});
    std::filesystem::create_directory(dir_.file("files"));
    ASSERT_EQ(Shell(std::string("/usr/bin/python3 ") + KIV_FIXTURES + "/kdbx/make_fixtures.py files").status, 0);
    const Result missingKey = Cli("--password-stdin import --apply files/keyfile.kdbx", "pass\n");
    EXPECT_EQ(missingKey.status, 1);
    // Paths relative to where it runs, not to the book's directory. One entry refused:
    // the others come in, and the run fails.
    const Result run = Shell(std::string("sh -c 'cd files && exec ") + KIV_CLI +
                                 " --password-stdin import --apply keyfile.kdbx --key-file keyfile.key'",
                             "pass\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("KeePass database: 2 to add, 0 already in the book, 1 refused\n"), std::string::npos) << run.out;
    EXPECT_NE(Listing().find("Office mail"), std::string::npos);
}

TEST_F(KdbxCli, SyncWithAPhone) {
    MakeBook({"--destination Alpha --password1 a", "--destination Bravo", "--destination Charlie",
              "--destination Delta --user d"}, "book");
    const Result first = Cli("--password-stdin sync phone.kdbx", "book\nphone\n");
    ASSERT_EQ(first.status, 0) << first.err;
    // The phone changes Alpha and Delta, deletes Bravo, adds Echo; the book changes
    // Charlie and Delta.
    Pykeepass("edit_entries.py", "phone.kdbx phone set:Alpha:password:a2 delete:Bravo add:Echo:e:e "
                                 "set:Delta:username:phone");
    ASSERT_EQ(Cli("--password-stdin edit Charlie --user mine", "book\n").status, 0);
    ASSERT_EQ(Cli("--password-stdin edit Delta --user book", "book\n").status, 0);
    const Result sync = Cli("--password-stdin sync phone.kdbx", "book\nphone\n");
    ASSERT_EQ(sync.status, 0) << sync.err;
    EXPECT_EQ(sync.out, "Three-way: 3 records came in, 2 went out; " + dir_.file("phone.kdbx") + " rewritten\n");
    const Result json = Cli("--password-stdin ls --json", "book\n");
    std::string book;
    for (const char* title : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) {
        for (std::size_t at = json.out.find(std::string("\"destination\":\"") + title + "\""); at != std::string::npos;
             at = json.out.find(std::string("\"destination\":\"") + title + "\"", at + 1)) {
            book += title;
            book += "\n";
        }
    }
    EXPECT_EQ(book, "Alpha\nCharlie\nDelta\nDelta\nEcho\n");
    const std::string phone = Pykeepass("dump_entries.py", "phone.kdbx phone");
    for (const char* line : {"Title=Alpha", "Password=a2", "UserName=mine", "UserName=book", "UserName=phone", "Title=Echo"}) {
        EXPECT_NE(phone.find(line), std::string::npos) << line << "\n" << phone;
    }
    EXPECT_EQ(phone.find("Bravo"), std::string::npos) << phone;
    // Nothing changed since: nothing is written.
    const auto stamp = std::filesystem::last_write_time(dir_.file("phone.kdbx"));
    const Result again = Cli("--password-stdin sync phone.kdbx", "book\nphone\n");
    EXPECT_EQ(again.out, "Three-way: 0 records came in, 0 went out; " + dir_.file("phone.kdbx") + " unchanged\n");
    EXPECT_EQ(std::filesystem::last_write_time(dir_.file("phone.kdbx")), stamp);
    // A wrong password: exit 1, nothing changed.
    const std::vector<uint8_t> bookBytes = testing_support::ReadFileBytes(dir_.file("DATA.dat"));
    const Result wrong = Cli("--password-stdin sync phone.kdbx", "book\nwrong\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(testing_support::ReadFileBytes(dir_.file("DATA.dat")), bookBytes);
    EXPECT_EQ(std::filesystem::last_write_time(dir_.file("phone.kdbx")), stamp);
}

// The sync state of a book synced before it had a password holds the book's secret in
// the clear: a password change removes it, and the next sync starts afresh.
TEST_F(KdbxCli, APasswordChangeForgetsTheSyncState) {
    MakeBook({"--destination Alpha"});
    ASSERT_EQ(Cli("--password-stdin sync phone.kdbx", "phone\nphone\n").status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir_.file("DATA.kdbx-sync")));
    ASSERT_EQ(Cli("--password-stdin passwd", "book\n").status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("DATA.kdbx-sync")));
    const Result again = Cli("--password-stdin sync phone.kdbx", "book\nphone\n");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.rfind("First sync, two-way", 0), 0u) << again.out;
}

// A sync state that is there but gives none is told, and neither it nor the book nor
// the database is written: a new state over it would lose what it keeps.
TEST_F(KdbxCli, ASyncStateThatCannotBeReadStopsTheSync) {
    MakeBook({"--destination Alpha"});
    ASSERT_EQ(Cli("--password-stdin sync phone.kdbx", "phone\nphone\n").status, 0);
    const std::string state = dir_.file("DATA.kdbx-sync");
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string told;
    } cases[] = {
        {"damaged", [&] { testing_support::WriteFileBytes(state, {1, 2, 3}); },
         state + " is damaged; only what made sense in it was taken; nothing was changed (remove it to sync afresh)"},
        {"a directory",
         [&] {
             std::filesystem::remove(state);
             std::filesystem::create_directory(state);
         },
         state + " cannot be read: it is not a regular file; nothing was changed (remove it to sync afresh)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const auto book = testing_support::ReadFileBytes(dir_.file("DATA.dat"));
        const auto stamp = std::filesystem::last_write_time(dir_.file("phone.kdbx"));
        auto bytesOfState = [&] {
            return std::filesystem::is_directory(state) ? testing_support::Bytes{} : testing_support::ReadFileBytes(state);
        };
        const auto kept = bytesOfState();
        for (const char* command : {"sync phone.kdbx", "export --format kdbx other.kdbx"}) {
            const Result run = Cli(std::string("--password-stdin ") + command, "phone\nphone\n");
            EXPECT_EQ(run.status, 1) << command;
            EXPECT_NE(run.err.find(c.told), std::string::npos) << command << ": " << run.err;
        }
        EXPECT_EQ(testing_support::ReadFileBytes(dir_.file("DATA.dat")), book);
        EXPECT_EQ(std::filesystem::last_write_time(dir_.file("phone.kdbx")), stamp);
        EXPECT_FALSE(std::filesystem::exists(dir_.file("other.kdbx")));
        EXPECT_EQ(bytesOfState(), kept);
    }
}

}  // namespace

namespace {

// merge: two-way from another copy of the book, a sync engine's conflict copy or a
// KeePass database; the plan first, the book changed only with --apply.
TEST_F(KdbxCli, MergeAddsWhatTheBookLacksFromEachKindOfCopy) {
    MakeBook({"--destination Bank", "--destination Mail"}, "book");
    const std::string copy = "'DATA.sync-conflict-20261203-141516-ABCDEF7.dat'";
    ASSERT_EQ(Shell("cp DATA.dat " + copy).status, 0);
    ASSERT_EQ(Cli("--password-stdin --book " + copy + " add --destination Shop", "book\n").status, 0);
    ASSERT_EQ(Cli("--password-stdin rm Mail", "book\n").status, 0);

    const std::string plan = dir_.file("DATA.sync-conflict-20261203-141516-ABCDEF7.dat") +
                             ": 2 to add\nadd     Mail\nadd     Shop\n";
    const std::string before = Listing();
    const Result preview = Cli("--password-stdin merge " + copy, "book\n");
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(preview.out, plan + "The book is unchanged; run again with --apply to add the records.\n");
    EXPECT_EQ(Listing(), before);
    const Result applied = Cli("--password-stdin merge --apply " + copy, "book\n");
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out, plan + "Added 2 records to " + dir_.file("DATA.dat") + "\nMoved " +
                               dir_.file("DATA.sync-conflict-20261203-141516-ABCDEF7.dat") + " to " +
                               dir_.file("merged/DATA.sync-conflict-20261203-141516-ABCDEF7.dat") + "\n");
    EXPECT_EQ(Listing(), "1\tBank\t\t\t\n2\tMail\t\t\t\n3\tShop\t\t\t\n");
    // Merging again adds nothing: everything is in the book.
    const Result again = Cli("--password-stdin merge merged/DATA.sync-conflict-20261203-141516-ABCDEF7.dat", "book\n");
    EXPECT_EQ(again.out.substr(again.out.find(": ")), ": 0 to add\nThe book is unchanged; run again with --apply to add the records.\n");

    // A KeePass database the book was exported to, with an entry the book lost.
    ASSERT_EQ(Cli("--password-stdin export --format kdbx phone.kdbx", "book\nphone\nphone\n").status, 0);
    ASSERT_EQ(Cli("--password-stdin rm Shop", "book\n").status, 0);
    const Result phone = Cli("--password-stdin merge --apply phone.kdbx", "book\nphone\n");
    ASSERT_EQ(phone.status, 0) << phone.err;
    EXPECT_EQ(phone.out, dir_.file("phone.kdbx") + ": 1 to add\nadd     Shop\nAdded 1 records to " + dir_.file("DATA.dat") + "\n");
    EXPECT_TRUE(std::filesystem::exists(dir_.file("phone.kdbx")));  // no conflict copy: left where it is

    // A copy under another password is refused; so is a file that is no book.
    ASSERT_EQ(Cli("--password-stdin --book other/DATA.dat init").status, 0);
    ASSERT_EQ(Cli("--password-stdin --book other/DATA.dat passwd", "other\nother\n").status, 0);
    ASSERT_EQ(Cli("--password-stdin --book other/DATA.dat add --destination Stranger", "other\n").status, 0);
    const std::string now = Listing();
    const Result locked = Cli("--password-stdin merge --apply other/DATA.dat", "book\n");
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("is encrypted under another password than the book's"), std::string::npos) << locked.err;
    std::ofstream(dir_.file("notes.txt")) << "hello";
    const Result damaged = Cli("--password-stdin merge notes.txt", "book\n");
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("is no Kivrolen book or KeePass database"), std::string::npos) << damaged.err;
    EXPECT_EQ(Listing(), now);
}

}  // namespace
