// kivrolen-cli run as a program over small books: its output, its JSON, its exit
// status, the book password from standard input and the window program's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/book_password.h"
#include "core/card_file.h"
#include "core/encrypted_layout.h"
#include "entry_aids/stored_date.h"
#include "platform/book_lock.h"
#include "tests/core/book_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/generated_book.h"
#include "tests/support/full_disk.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/support/book_outcomes.h"

// Starts the built kivrolen-cli as a child process for each command and compares what it prints,
// how it exits and which files it leaves with literal expectations. The fixture gives every test
// its own directory, writes a book there and turns one command line into a CliRun, which Check
// holds against a Case. Settings reach the child through the environment of this process, so an
// override has to be in scope before the run it is meant for. Runs share nothing but the files in
// that directory, so within a test the order of commands matters: a later expectation often
// depends on the record numbers an earlier change left.
extern char** environ;

namespace {

using testing_support::ReadFileBytes;

// What one run left behind. The status stays -1 when the program could not be started or was ended
// by a signal; as exit statuses run from 0 to 255, that value can never match an expected one.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode writes line breaks and zero bytes exactly as given, which the damaged and foreign
// files below depend on. The stream is a temporary, so the file is closed at the end of the
// statement and complete before a child process opens it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class CliTest : public ::testing::Test {
protected:
    // The same path the child works out for itself from KIVROLEN_BOOK_DIR, so commands without
    // --book act on the file the test reads here.
    std::string Book() const { return dir_.file("DATA.dat"); }

    // The three records every table below reads, in date order: Bank, Mail, Router.
    void MakeBook(const char* password = nullptr) {
        core::CardFile book(true, false, 1);
        book.SetSerialTieBreak(true);
        book.FileName = Book();
        // The fields stand in the order Date, Locked Destination, Type, Category, User Name,
        // Password 1 to 3, Expiry, Notes, with the Date stored as YY/MM/DD. The rows are
        // deliberately not in date order: Mail is inserted first but is listed as record 2, so
        // every expected number also depends on the book's sorting.
        const std::vector<std::vector<std::string>> records = {
            {"24/01/31", "Mail", "Web", "Home", "ann", "pw1", "", "", "", "line one\r\nline two"},
            {"23/05/02", "Bank", "Card", "", "bob", "1234", "", "", "25/12", ""},
            {"24/02/10", "Router", "", "Office", "admin", "", "", "", "", ""},
        };
        for (const auto& fields : records) {
            auto record = std::make_unique<core::CardRecord>();
            record->Fields = fields;
            book.Insert(record);
        }
        // The key and the flag have to be in place before Save below, which is handed this same
        // shared object and writes the book under whatever password it holds then.
        if (password != nullptr) {
            core::BookPassword().Key = core::BookKey::Make(core::SecureText(password), 1, 8192);
            core::BookPassword().PasswordRequired = true;
        }
        // A failing ASSERT returns from this helper alone; the test that called it carries on with
        // its next statement.
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        ASSERT_EQ(book.Status, core::CardFile::StatusIdle);
    }

    // Runs the program in the test's directory, with no controlling terminal, `input`
    // as its standard input.
    CliRun Cli(const std::vector<std::string>& args, const std::string& input = "") {
        // Plain files rather than pipes take the child's output, so nobody has to read while it
        // runs and a long listing cannot block it. The output files are truncated at every run, so
        // a CliRun never holds text of an earlier command. Their names start with a dot and stay
        // in the test's directory beside the book.
        const std::string in = dir_.file(".in"), out = dir_.file(".out"), err = dir_.file(".err");
        WriteText(in, input);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions are carried out in the child in the order they are added: the three
        // standard descriptors are opened first, and the directory changes after that.
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Only the child changes directory. That is why the tests can pass relative names such as
        // DATA.dat or book.csv to the program, while this process has to use dir_.file() for the
        // same files.
        posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // A new session has no controlling terminal. Without this a command that wants a password
        // could prompt on the terminal the tests were started from and wait there; with it, the
        // rows named "no terminal" get their error at once.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        std::vector<std::string> words = {KIV_CLI};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `words`, so that vector has to be complete before
        // this loop and must not change until the spawn is done. The null pointer added next ends
        // the list, as the called program expects.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        CliRun run;
        // posix_spawn takes the path as it stands and does not search PATH, so a test may point
        // PATH at nothing and still start the program. It returns an error number, zero meaning
        // success; on failure the run keeps its status of -1. The child gets the environment as it
        // is at this moment, with the overrides in force.
        if (posix_spawn(&pid, KIV_CLI, &actions, &attributes, argv.data(), environ) == 0) {
            int status = 0;
            // Waiting comes before the output files are read below, so they hold everything the
            // child wrote to them.
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        run.out = testing_support::ReadFileText(out);
        run.err = testing_support::ReadFileText(err);
        return run;
    }

    // Has to stay the first data member: the environment overrides below take their values from it
    // while they are being constructed. Being first it is also destroyed last, after the variables
    // have been put back.
    testing_support::TempDir dir_;
    // The lock of the window program lives in the runtime directory: this test's own.
    testing_support::ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", dir_.path()};
    // The default book is the test directory's, and no home of a real user is touched.
    testing_support::ScopedEnvironment bookDir_{"KIVROLEN_BOOK_DIR", dir_.path()};
    // The directory is named here but not made. A test that needs it, such as the one for the
    // default place of the book, creates it itself.
    testing_support::ScopedEnvironment home_{"HOME", dir_.file("home")};
};

// One expected result. Check does not look at `args`, so a row whose run is given separately may
// leave them empty. `out` and `err` are bare pointers: text built with c_str() from a temporary
// string lives only to the end of the full statement, which is enough when the Case is made inside
// the call to Check, but not for a Case that is kept.
struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out;  // the whole of standard output
    const char* err;  // a part of standard error; "" when it must be empty
};

// The name goes into the trace, so a failure inside a table tells which row it was. A wrong status
// also prints standard error, which usually holds the reason.
void Check(const Case& c, const CliRun& run) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // Standard error is compared in one of two ways: an empty expectation demands that nothing at
    // all was written, any other text needs only to occur somewhere. A row whose command succeeds
    // with a warning must therefore name a part of that warning.
    if (*c.err == '\0') EXPECT_EQ(run.err, "");
    else EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
}

// Every field but the passwords, with the Date also in full.
#define MailSummaryJson                                                                                         \
    "[{\"number\":2,\"date\":\"24/01/31\",\"date_iso\":\"2024-01-31\",\"destination\":\"Mail\",\"type\":\"Web\"," \
    "\"category\":\"Home\",\"user\":\"ann\",\"expiry\":\"\",\"notes\":\"line one\\r\\nline two\"}]\n"

// No row here changes the book, so they can be reordered or extended freely, unlike the tables of
// changing commands further down.
TEST_F(CliTest, ReadingCommands) {
    MakeBook();
    // A listing line is number, Locked Destination, Type, Category and User Name with tabs
    // between, so an empty Category shows as two tabs: "1\tBank\tCard\t\tbob". The statuses follow
    // one scheme: 0 for success, 1 when the record, text or book is not there or the choice is
    // unclear, 2 for a command line that makes no sense. The ambiguous "a" occurs in Bank and Mail
    // but not in Router, hence two matches; "OUT" occurs in Router alone and so picks it.
    const Case cases[] = {
        {"ls", {"ls"}, 0, "1\tBank\tCard\t\tbob\n2\tMail\tWeb\tHome\tann\n3\tRouter\t\tOffice\tadmin\n", ""},
        {"ls sorted, numbers kept", {"ls", "--sort", "user"}, 0,
         "3\tRouter\t\tOffice\tadmin\n2\tMail\tWeb\tHome\tann\n1\tBank\tCard\t\tbob\n", ""},
        {"ls by an empty type", {"ls", "--type", "Unknown"}, 0, "3\tRouter\t\tOffice\tadmin\n", ""},
        {"ls json", {"ls", "--category=Home", "--json"}, 0,
         MailSummaryJson,
         ""},
        {"search any field", {"search", "mAi"}, 0, "2\tMail\tWeb\tHome\tann\n", ""},
        {"search one field", {"search", "--field", "User Name", "ADMIN"}, 0, "3\tRouter\t\tOffice\tadmin\n", ""},
        {"search in notes", {"--book", "DATA.dat", "search", "two", "--json"}, 0,
         MailSummaryJson,
         ""},
        {"search without a hit", {"search", "zzz"}, 1, "", "Text not found"},
        {"search json without a hit", {"search", "zzz", "--json"}, 1, "[]\n", "Text not found"},
        {"show", {"show", "2"}, 0,
         "Record 2\nDate: 01/31/24\nLocked Destination: Mail\nType: Web\nCategory: Home\nUser Name: ann\n"
         "Password 1: ********\nPassword 2: \nPassword 3: \nExpiry: \nNotes: line one\n    line two\n",
         ""},
        {"show json with passwords", {"show", "1", "--json", "--show-passwords"}, 0,
         "{\"number\":1,\"date\":\"23/05/02\",\"date_iso\":\"2023-05-02\",\"destination\":\"Bank\",\"type\":\"Card\",\"category\":\"\","
         "\"user\":\"bob\",\"password1\":\"1234\",\"password2\":\"\",\"password3\":\"\",\"expiry\":\"25/12\","
         "\"notes\":\"\"}\n",
         ""},
        {"show json leaves hidden passwords out", {"show", "1", "--json"}, 0,
         "{\"number\":1,\"date\":\"23/05/02\",\"date_iso\":\"2023-05-02\",\"destination\":\"Bank\",\"type\":\"Card\",\"category\":\"\","
         "\"user\":\"bob\",\"expiry\":\"25/12\",\"notes\":\"\"}\n",
         ""},
        {"show a record the book lacks", {"show", "9"}, 1, "", "there is no record 9 (the book holds 3)"},
        {"show by exact name", {"show", "mail", "--field", "password1"}, 0, "pw1\n", ""},
        {"show by a part only one holds", {"show", "OUT", "--field", "user"}, 0, "admin\n", ""},
        {"show a field raw", {"show", "2", "--field", "Notes"}, 0, "line one\r\nline two\n", ""},
        {"show a field the record lacks", {"show", "1", "--field", "colour"}, 2, "", "there is no field \"colour\""},
        {"show a name no record has", {"show", "two"}, 1, "", "no record's Locked Destination is or holds \"two\""},
        {"show a number as a name", {"show", "=2"}, 1, "", "no record's Locked Destination is or holds \"2\""},
        {"show record 0", {"show", "0"}, 1, "", "there is no record 0 (the book holds 3)"},
        {"show a huge number", {"show", "99999999999999999999"}, 1, "", "there is no record 99999999999999999999"},
        {"show an ambiguous part", {"show", "a"}, 1, "",
         "\"a\" fits 2 records; give one's number:\n  1\tBank\n  2\tMail\n"},
        {"unknown command", {"frobnicate"}, 2, "", "The following argument was not expected: frobnicate"},
        {"unknown option", {"ls", "--bogus"}, 2, "", "The following argument was not expected: --bogus\nRun \"kivrolen-cli ls --help\""},
        {"missing operand", {"show"}, 2, "", "R is required"},
        {"no command", {}, 2, "", "Commands:"},
        {"unsortable field", {"ls", "--sort", "notes"}, 2, "", "cannot sort by \"notes\""},
        {"length out of range", {"generate", "--length", "79"}, 2, "", "--length: Value 79 not in range 1 to 78"},
        {"a set and custom characters", {"generate", "--set", "upper", "--chars", "ab"}, 2, "", "--set excludes --chars"},
        {"a set that is not", {"generate", "--set", "hex"}, 2, "", "there is no character set \"hex\""},
        {"nothing left", {"generate", "--chars", "0O", "--exclude-similar"}, 2, "", "no character is left"},
        {"count the dialog lacks", {"generate", "--count", "3"}, 2, "", "the count is 1, 5 or 10"},
        {"no book there", {"--book", "missing.dat", "ls"}, 1, "", "missing.dat; \"kivrolen-cli --book "},
    };
    for (const Case& c : cases) Check(c, Cli(c.args));
}

// The search and the pick by name compare canonical forms: a precomposed é finds one
// stored as e and a combining accent, and the record keeps its own form.
TEST_F(CliTest, SearchFindsEitherFormOfAnAccent) {
    MakeBook();
    // The bytes CC 81 are the combining acute accent, so this name holds a plain e followed by the
    // accent. The searches below type C3 A9, the single character é, and could not match it byte
    // for byte.
    ASSERT_EQ(Cli({"add", "--destination", "Cafe\xCC\x81 du coin", "--user", "zoe"}).status, 0);
    const CliRun found = Cli({"search", "caf\xC3\xA9"});
    EXPECT_EQ(found.status, 0) << found.err;
    // The output is searched for the decomposed bytes, not for those that were typed: the
    // comparison may normalize, the stored text must not be rewritten.
    EXPECT_NE(found.out.find("Cafe\xCC\x81 du coin"), std::string::npos) << found.out;
    // An unaccented e is not taken for an accented one. In the record the accent stands between
    // the e and the space, so this text does not occur in it and the search ends with status 1.
    EXPECT_EQ(Cli({"search", "cafe du"}).status, 1);
    // Picking the record by its name, as every command that takes a record does.
    const CliRun shown = Cli({"show", "caf\xC3\xA9 du coin"});
    // The typed name differs from the stored one in the form of the accent and in the case of its
    // first letter, and still has to pick the record.
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("User Name: zoe"), std::string::npos) << shown.out;
}

TEST_F(CliTest, HelpGeneratorReportAndExport) {
    MakeBook();
    CliRun help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Commands:"), std::string::npos);
    for (const char* command : {"ls", "search", "show", "add", "edit", "rm", "generate", "report", "export", "import"}) {
        SCOPED_TRACE(command);
        CliRun run = Cli({command, "--help"});
        EXPECT_EQ(run.status, 0);
        // rfind with a start position of 0 can only match at the very beginning, so a result of 0
        // means that the help text starts with this line.
        EXPECT_EQ(run.out.rfind(std::string("Usage: kivrolen-cli ") + command + " [OPTIONS]", 0), 0u) << run.out;
    }

    CliRun generated = Cli({"generate", "--count", "5", "--length", "12", "--set", "alnum"});
    EXPECT_EQ(generated.status, 0);
    // regex_match has to cover the whole output, so this also rules out a heading or a sixth line:
    // exactly five lines of twelve characters.
    EXPECT_TRUE(std::regex_match(generated.out, std::regex("([A-Za-z0-9]{12}\n){5}"))) << generated.out;
    // The row with --set lower gives neither length nor count, and so fixes the defaults: one
    // password of ten characters. In the last row the classes skip I, O, l, 0 and 1; ten passwords
    // of 78 characters are 780 draws, so a character that slipped through the exclusion would
    // almost certainly show up.
    const std::pair<std::vector<std::string>, const char*> sets[] = {
        {{"--length", "78", "--set", "digits"}, "[0-9]{78}\n"},
        {{"--set", "lower"}, "[a-z]{10}\n"},
        {{"--chars", "xy!", "--length", "30"}, "[xy!]{30}\n"},
        {{"--set", "alnum", "--exclude-similar", "--length", "78", "--count", "10"}, "([A-HJ-NP-Za-km-z2-9]{78}\n){10}"},
    };
    for (const auto& [args, pattern] : sets) {
        std::vector<std::string> words = {"generate"};
        words.insert(words.end(), args.begin(), args.end());
        CliRun run = Cli(words);
        EXPECT_EQ(run.status, 0) << pattern << run.err;
        EXPECT_TRUE(std::regex_match(run.out, std::regex(pattern))) << pattern << ": " << run.out;
    }

    CliRun report = Cli({"report"});
    EXPECT_EQ(report.status, 0) << report.err;
    // A report puts each field's name on one line and its value, indented by three spaces, on the
    // next, with CRLF line ends.
    EXPECT_NE(report.out.find("Locked Destination\r\n   Bank\r\n"), std::string::npos) << report.out;
    // The passwords only when asked for, as show has them.
    EXPECT_EQ(report.out.find("Password 1"), std::string::npos) << report.out;
    // 1234 is Bank's Password 1. Looking for the value as well as for the field's name catches a
    // report that dropped the label and still printed the secret.
    EXPECT_EQ(report.out.find("1234"), std::string::npos) << report.out;
    CliRun withPasswords = Cli({"report", "--show-passwords"});
    EXPECT_NE(withPasswords.out.find("Password 1\r\n   1234\r\n"), std::string::npos) << withPasswords.out;
    EXPECT_EQ(Cli({"report", "--template", "None"}).status, 1);

    CliRun exported = Cli({"export", "-"});
    EXPECT_EQ(exported.status, 0);
    // Cuts out the first line with its line feed. If there were no line feed, find would give
    // npos, adding 1 would wrap to 0, and the empty string would fail the comparison.
    EXPECT_EQ(exported.out.substr(0, exported.out.find('\n') + 1),
              "Date,Locked Destination,Type,Category,User Name,Password 1,Password 2,Password 3,Expiry,Notes\r\n");
    // The Notes hold a line break, so that field is quoted and the break kept inside the quotes,
    // while empty fields are just adjacent commas.
    EXPECT_NE(exported.out.find("24/01/31,Mail,Web,Home,ann,pw1,,,,\"line one\r\nline two\"\r\n"), std::string::npos);
}

TEST_F(CliTest, ChangingCommandsSaveAsTheWindowProgramDoes) {
    MakeBook();
    const auto before = ReadFileBytes(Book());
    // Each row works on the book the rows before it left. Shop, dated 24/02/01, falls between Mail
    // (24/01/31) and Router (24/02/10) and becomes record 3; removing record 2 then moves Shop to
    // 2 and Router to 3. The refused rows follow, and the final listing shows that none of them
    // left a trace. Inserting a row that succeeds means recounting the numbers after it.
    const Case cases[] = {
        {"add", {"add", "--destination", "Shop", "--user", "carol", "--type", "Store", "--date", "02/01/24"}, 0,
         "Added record 3\n", ""},
        {"edit", {"edit", "1", "--destination", "Bank 2", "--expiry", ""}, 0, "Changed record 1, now record 1\n", ""},
        {"rm", {"rm", "2"}, 0, "Removed record 2 (Mail)\n", ""},
        {"a value too long", {"add", "--destination", std::string(79, 'x')}, 1, "",
         "Locked Destination has 79 characters, at most 78 fit"},
        {"a date of another form", {"add", "--destination", "x", "--date", "2024-01-02"}, 1, "",
         "Date \"2024-01-02\" is not a date in the form MM/DD/YY"},
        {"no destination", {"add", "--user", "x"}, 1, "", "The Locked Destination field cannot be empty!"},
        {"a bare add", {"add"}, 1, "", "The Locked Destination field cannot be empty!"},
        {"destination emptied", {"edit", "1", "--destination", ""}, 1, "", "The Locked Destination field cannot be empty!"},
        {"a tab in a line", {"add", "--destination", "a\tb"}, 1, "", "Locked Destination holds a control character"},
        {"an escape in a line", {"edit", "2", "--user", "x\x1By"}, 1, "", "User Name holds a control character"},
        {"a control in the notes", {"edit", "2", "--notes", "a\x7F"}, 1, "", "Notes holds a control character"},
        {"listed after", {"ls"}, 0, "1\tBank 2\tCard\t\tbob\n2\tShop\tStore\t\tcarol\n3\tRouter\t\tOffice\tadmin\n", ""},
    };
    for (const Case& c : cases) Check(c, Cli(c.args));
    // The previous file became the backup; the new type joined the pick list.
    EXPECT_NE(ReadFileBytes(dir_.file("DATA.$$$")), before);
    // The record was added with the Type "Store", which is expected in LIST1.cmb. One is taken off
    // the end of the literal because its closing zero byte is part of the array and need not
    // follow the word in the file.
    const auto list = ReadFileBytes(dir_.file("LIST1.cmb"));
    EXPECT_NE(std::search(list.begin(), list.end(), std::begin("Store"), std::end("Store") - 1), list.end());
}

TEST_F(CliTest, SideFilesThatCannotBeReadOrWrittenAreToldAndAFailedWriteFails) {
    MakeBook();
    // A damaged list is read as far as it goes, and said so.
    WriteText(dir_.file("LIST2.cmb"), std::string("\x02\x00\x02\x00\x01\x00\x04\x00Home", 12));
    // A directory under the file's name can be neither read nor written as a file, whoever runs
    // the tests. Removing permissions would not stop a test run as root.
    std::filesystem::create_directory(dir_.file("LIST1.cmb"));
    std::filesystem::create_directory(dir_.file("data.rpt"));
    // Each row meets a different side file. A damaged pick list only adds a warning, and the
    // listing still ends with 0. A report template that was asked for by name has to be readable,
    // so that run fails. A change whose pick list cannot be written ends with 1 although the book
    // itself was saved, and the message says both.
    const Case cases[] = {
        {"a reading command", {"ls", "--category", "Home"}, 0, "2\tMail\tWeb\tHome\tann\n",
         "LIST2.cmb is damaged; only what made sense in it was taken"},
        {"a named report template", {"report", "--template", "Short"}, 1, "",
         "data.rpt cannot be read: it is not a regular file"},
        {"a change", {"add", "--destination", "Shop"}, 1, "",
         "LIST1.cmb could not be written: it is not a regular file; the book was saved"},
    };
    for (const Case& c : cases) Check(c, Cli(c.args));
    // Proves the last part of that message: Shop is in the book although the command adding it
    // failed. Reading goes on with status 0 in spite of the unreadable list, which is only
    // reported.
    const CliRun listed = Cli({"ls"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("\tShop\t"), std::string::npos) << listed.out;
    EXPECT_NE(listed.err.find("LIST1.cmb cannot be read: it is not a regular file"), std::string::npos);
}

TEST_F(CliTest, WriteFailuresGiveTheSystemsReason) {
    MakeBook();
    // Three thousand characters of notes push the book and any export of it well above the limit
    // of 1024 bytes set below, while the program's short messages still fit under it.
    ASSERT_EQ(Cli({"edit", "1", "--notes", std::string(3000, 'n')}).status, 0);
    const auto before = ReadFileBytes(Book());
    {
        // Room for the messages, not for the book.
        testing_support::FullDisk disk(1024);
        // The limit reaches the child, whose write of the book fails with the system's text for a
        // file grown too large. The message string is a temporary, but it lives until this whole
        // statement is done, so the pointer in the Case stays good while Check runs.
        Check({"book", {}, 1, "", ("the book could not be saved to " + Book() + ": File too large").c_str()},
              Cli({"add", "--destination", "x"}));
        Check({"a file", {}, 1, "", "could not be written: File too large"}, Cli({"export", "book.csv"}));
        // Standard output is itself a file here, so the same limit cuts off an export to "-". The
        // program has to notice that and must not end as if everything had been printed.
        const CliRun exported = Cli({"export", "-"});
        EXPECT_EQ(exported.status, 1);
        EXPECT_NE(exported.err.find("cannot write to standard output: File too large"), std::string::npos);
    }
    // Compared after the limit is gone. The failed save must have left the earlier book byte for
    // byte, not a shortened one.
    EXPECT_EQ(ReadFileBytes(Book()), before);
}

TEST_F(CliTest, EditsKeepTheirPlaceAndNotesTheBooksLineBreaks) {
    MakeBook();
    // Three records of one Date, after Bank and Mail and before Router.
    for (const char* destination : {"A", "B", "C"}) {
        // The option takes MM/DD/YY while the book stores YY/MM/DD: 02/01/24 becomes 24/02/01.
        // With equal dates the records keep the order in which they were added, so A, B and C
        // become 3, 4 and 5.
        ASSERT_EQ(Cli({"add", "--destination", destination, "--date", "02/01/24"}).status, 0);
    }
    // Editing record 3 twice must not move it behind B and C, which share its Date, or the second
    // edit would hit another record. Its new Notes mix LF, CR and CRLF, and all three have to come
    // out as CRLF. Record 4 is given the Date it already has and counts as unchanged. D is the
    // newest record of that Date, so it takes number 6 and Router moves to 7.
    const Case edits[] = {
        {"edit", {"edit", "3", "--user", "u1"}, 0, "Changed record 3, now record 3\n", ""},
        {"edit again", {"edit", "3", "--user", "u2", "--notes", "l1\nl2\rl3\r\nl4"}, 0,
         "Changed record 3, now record 3\n", ""},
        {"edit the next", {"edit", "4", "--date", "02/01/24"}, 0, "Record 4 is unchanged\n", ""},
        {"add with notes", {"add", "--destination", "D", "--date", "02/01/24", "--notes", "x\ny"}, 0,
         "Added record 6\n", ""},
        {"listed after", {"ls"}, 0,
         "1\tBank\tCard\t\tbob\n2\tMail\tWeb\tHome\tann\n3\tA\t\t\tu2\n4\tB\t\t\t\n5\tC\t\t\t\n"
         "6\tD\t\t\t\n7\tRouter\t\tOffice\tadmin\n",
         ""},
        {"shown", {"show", "3", "--json"}, 0,
         "{\"number\":3,\"date\":\"24/02/01\",\"date_iso\":\"2024-02-01\",\"destination\":\"A\",\"type\":\"\",\"category\":\"\","
         "\"user\":\"u2\",\"expiry\":\"\",\"notes\":\"l1\\r\\nl2\\r\\nl3\\r\\nl4\"}\n",
         ""},
    };
    for (const Case& c : edits) Check(c, Cli(c.args));
    // An edit that changes nothing leaves the file alone.
    const auto before = ReadFileBytes(Book());
    Check({"no field", {}, 0, "Record 5 is unchanged\n", ""}, Cli({"edit", "5"}));
    // The same bytes as before show that the command did not save the book again, which
    // "unchanged" on its own would not prove.
    EXPECT_EQ(ReadFileBytes(Book()), before);
    // The text report keeps the lines of a note apart.
    CliRun report = Cli({"report"});
    EXPECT_NE(report.out.find("x\r\n"), std::string::npos) << report.out;
    // D's notes were "x" and "y" on separate lines; if the break were dropped on the way into the
    // report, they would run together as "xy".
    EXPECT_EQ(report.out.find("xy"), std::string::npos) << report.out;
}

TEST_F(CliTest, ChangesWaitForTheWindowProgramToClose) {
    MakeBook();
    const auto before = ReadFileBytes(Book());
    // The window program has the book open: it holds the book's lock as a window.
    platform::BookLock running;
    // This process plays the window program and keeps the lock until `running` goes out of scope
    // at the end of the test, so every child below meets it as held by someone else.
    ASSERT_EQ(running.take(Book(), platform::BookWriter::Window, {}), platform::BookLock::Outcome::Held);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"add", "--destination", "x"}, {"rm", "1"}, {"edit", "1", "--user", "x"}}) {
        // Adding, removing and editing are all refused before anything is written, which the
        // comparison of the file after the loop confirms.
        Check({"refused", args, 1, "", "the book is open in Kivrolen"}, Cli(args));
    }
    EXPECT_EQ(ReadFileBytes(Book()), before);
    // Reading does not wait for the lock, so a listing works while the window is open.
    EXPECT_EQ(Cli({"ls"}).status, 0);
}

TEST_F(CliTest, ABookWithAPassword) {
    MakeBook("sesame");
    const Case withPassword = {"right password", {"--password-stdin", "ls", "--type", "Web"}, 0,
                               "2\tMail\tWeb\tHome\tann\n", ""};
    // With --password-stdin the first line of standard input is the password. The option is
    // accepted before the command here and after it in the next check.
    Check(withPassword, Cli(withPassword.args, "sesame\n"));
    // One try: no "Try again.", and none of a box's advice to start the program again.
    Check({"wrong password", {"ls", "--password-stdin"}, 1, "",
           "kivrolen-cli: Incorrect PASSWORD!\nkivrolen-cli: the book at "},
          Cli({"ls", "--password-stdin"}, "Sesame\n"));
    // Both an empty input and a line with nothing on it count as no password given. They need a
    // message of their own and must not be reported as a wrong password, which the search for
    // "Incorrect" makes sure of.
    for (const char* input : {"", "\n"}) {
        CliRun none = Cli({"ls", "--password-stdin"}, input);
        Check({"no password on standard input", {}, 1, "", "the book has a password, and standard input gave none"}, none);
        EXPECT_EQ(none.err.find("Incorrect"), std::string::npos) << none.err;
    }
    // The right password is waiting on standard input, but without --password-stdin it is not
    // read; the program wants a terminal, and the new session has none.
    Check({"no terminal", {"ls"}, 1, "", "the book has a password"}, Cli({"ls"}, "sesame\n"));
    // A change keeps the password.
    Check({"add", {}, 0, "Added record 4\n", ""}, Cli({"--password-stdin", "add", "--destination", "Zoo", "--date", "12/31/24"}, "sesame\n"));
    // Had the add saved the book without its password, this listing would succeed.
    Check({"still asked", {}, 1, "", "the book has a password"}, Cli({"ls"}));
    // The line ends with CRLF this time: the carriage return must not be taken as part of the
    // password. Zoo has the latest Date and is therefore record 4.
    Check({"after", {}, 0, "4\tZoo\t\t\t\n", ""}, Cli({"--password-stdin", "search", "zoo"}, "sesame\r\n"));
}

TEST_F(CliTest, ImportShowsFirstAndChangesTheBookOnlyWhenApplied) {
    MakeBook();
    const auto before = ReadFileBytes(Book());
    WriteText(dir_.file("keepass.csv"),
              "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"
              "\"Root/Shops\",\"Caf\xC3\xA9\",\"dan\",\"x\",\"https://cafe.example\",\"\"\n"
              "\"Root\",\"" + std::string(80, 'y') + "\",\"\",\"\",\"\",\"\"\n");
    WriteText(dir_.file("broken.csv"), "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n\"Root\",\"open\n");
    // The dry run and the applied import must print exactly this plan, each followed by its own
    // closing line, so what a user was shown first is what is then done.
    const std::string plan =
        "KeePassXC CSV export: 1 to add, 0 already in the book, 1 refused\n"
        "add     line 2: Caf\xC3\xA9\n"
        "refuse  line 3: Locked Destination has 80 characters, at most 78 fit\n";
    // A refused record makes the run a failure, the dry run's too.
    CliRun preview = Cli({"import", "keepass.csv"});
    EXPECT_EQ(preview.status, 1);
    EXPECT_EQ(preview.out, plan + "The book is unchanged; run again with --apply to add the records.\n");
    EXPECT_EQ(ReadFileBytes(Book()), before);
    CliRun broken = Cli({"import", "--apply", "broken.csv"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("broken.csv: line 2: a quoted field is not closed"), std::string::npos) << broken.err;
    EXPECT_EQ(ReadFileBytes(Book()), before);
    // A file that cannot be read says why.
    std::filesystem::create_directory(dir_.file("folder.csv"));
    // The error text passes on the actual cause, so a missing file and a directory read
    // differently. Neither run may touch the book, although both ask for --apply.
    for (const auto& [name, reason] : {std::pair{"missing.csv", "No such file or directory"},
                                       std::pair{"folder.csv", "it is not a regular file"}}) {
        CliRun unread = Cli({"import", "--apply", name});
        EXPECT_EQ(unread.status, 1);
        EXPECT_NE(unread.err.find(std::string("cannot read ") + name + ": " + reason), std::string::npos) << unread.err;
    }
    EXPECT_EQ(ReadFileBytes(Book()), before);
    // The status is 1 although a record was added, because the other one was refused. Scripts can
    // tell from it that the file did not go in completely.
    CliRun applied = Cli({"import", "keepass.csv", "--apply"});
    EXPECT_EQ(applied.status, 1) << applied.err;
    EXPECT_NE(applied.err.find("the book has no password: its records are only scrambled, not encrypted; "
                               "\"kivrolen-cli passwd\" gives it one"),
              std::string::npos)
        << applied.err;
    EXPECT_EQ(applied.out, plan + "Added 1 records to " + Book() + "\n");
    // The group "Root/Shops" arrives as the Category "Shops", and the empty Type before it leaves
    // two tabs in a row.
    EXPECT_NE(Cli({"ls"}).out.find("\tCaf\xC3\xA9\t\tShops\tdan\n"), std::string::npos);
}

TEST_F(CliTest, ExportThenImportIntoANewBookGivesTheSameRecords) {
    MakeBook();
    ASSERT_EQ(Cli({"export", "--format", "csv", "book.csv"}).status, 0);
    // The target has to be made with init first, because import does not create a book.
    ASSERT_EQ(Cli({"--book", "copy.dat", "init"}).status, 0);
    CliRun imported = Cli({"--book", "copy.dat", "import", "--apply", "book.csv"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    ASSERT_EQ(Cli({"--book", "copy.dat", "export", "copy.csv"}).status, 0);
    // The two exports must match byte for byte, which covers every exported column and the order
    // of the records. The Notes with a line break and a quoted field make the round trip too.
    EXPECT_EQ(testing_support::ReadFileText(dir_.file("copy.csv")), testing_support::ReadFileText(dir_.file("book.csv")));
    EXPECT_EQ(Cli({"--book", "copy.dat", "show", "3", "--json", "--show-passwords"}).out,
              Cli({"show", "3", "--json", "--show-passwords"}).out);
}

}  // namespace

namespace {

TEST_F(CliTest, TheBookIsTheLaunchersAndInitMakesIt) {
    namespace fs = std::filesystem;
    const std::string books = dir_.file("books");
    {
        // Hides the fixture's value until the block ends. The directory it names does not exist
        // yet, which the first checks rely on.
        testing_support::ScopedEnvironment bookDir("KIVROLEN_BOOK_DIR", books);
        const std::string book = books + "/DATA.dat";
        Check({"missing", {"ls"}, 1, "", ("there is no book at " + book + "; \"kivrolen-cli init\" makes a new one").c_str()},
              Cli({"ls"}));
        Check({"a change does not make one", {"add", "--destination", "x"}, 1, "", "\"kivrolen-cli init\""},
              Cli({"add", "--destination", "x"}));
        // Neither the listing nor the refused add may create the directory; making a book is left
        // to init.
        EXPECT_FALSE(fs::exists(books));
        EXPECT_EQ(Cli({"generate"}).status, 0);  // needs no book
        Check({"init", {"init"}, 0, ("Made a new book at " + book + "\n").c_str(), ""}, Cli({"init"}));
        // The mask keeps just the read, write and execute bits of owner, group and others; what
        // has to remain is 0700.
        EXPECT_EQ(fs::status(books).permissions() & fs::perms::all, fs::perms::owner_all);
        Check({"empty", {"ls"}, 0, "", ""}, Cli({"ls"}));
        Check({"init twice", {"init"}, 1, "", ("there is a book at " + book + " already").c_str()}, Cli({"init"}));
        // The current directory's DATA.dat is not the book used: said on each run.
        MakeBook();
        // The child runs in the test's directory, where MakeBook has just written a DATA.dat,
        // while the variable points at the empty book. The command succeeds and lists nothing; the
        // note on standard error tells the user why the nearby records are not shown.
        Check({"another book here", {"ls"}, 0, "", ("the book used is " + book + ", not DATA.dat in the current directory").c_str()},
              Cli({"ls"}));
        // Naming the book on the command line settles which one is meant, so the note has to be
        // absent.
        EXPECT_EQ(Cli({"--book", "DATA.dat", "ls"}).err, "");
    }
    // Without the variable, the book is in ~/Kivrolen; an empty one counts as none.
    testing_support::ScopedEnvironment noBookDir("KIVROLEN_BOOK_DIR", "");
    // ~/Kivrolen is the user's alone, as the launcher keeps it, even when it was there.
    const std::string home = dir_.file("home");
    // The folder is made beforehand and opened to group and others (0755), so that the check after
    // init can see the mode being narrowed to 0700 rather than merely being set on a new folder.
    fs::create_directories(home + "/Kivrolen");
    fs::permissions(home + "/Kivrolen", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    // The DATA.dat in the current directory is still not the book in use, so the note about it
    // appears beside the success message.
    Check({"home", {"init"}, 0, ("Made a new book at " + home + "/Kivrolen/DATA.dat\n").c_str(), "the book used is"},
          Cli({"init"}));
    EXPECT_EQ(fs::status(home + "/Kivrolen").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_regular_file(home + "/Kivrolen/DATA.dat"));
    // With the variable pointing at this folder the book here is the one used: no word.
    testing_support::ScopedEnvironment here("KIVROLEN_BOOK_DIR", dir_.path());
    Check({"this book", {"ls"}, 0, "1\tBank\tCard\t\tbob\n2\tMail\tWeb\tHome\tann\n3\tRouter\t\tOffice\tadmin\n", ""},
          Cli({"ls"}));
}

// The layout marker of a saved book: right after the signature block when encrypted.
bool EncryptedAtRest(const std::vector<uint8_t>& bytes) {
    // The marker is read from offsets 13 and 14 with the lower byte first: 34 12 would be 0x1234.
    // The length is tested first, so a short or empty file counts as not encrypted instead of
    // being read past its end.
    return bytes.size() > 15 && (bytes[13] | (bytes[14] << 8)) == core::EncryptedMarker;
}

TEST_F(CliTest, PasswdEncryptsTheBookAsTheOptionsDialogDoes) {
    MakeBook();
    // Four refusals come first, each for a different reason: no new password on standard input, no
    // terminal to ask on, 26 characters where 25 are allowed, and no password to remove. The book
    // must still be in its unencrypted layout after them.
    Check({"no new password", {}, 1, "", "standard input gave no new password"}, Cli({"--password-stdin", "passwd"}, ""));
    Check({"no terminal", {}, 1, "", "no terminal to type the new password on"}, Cli({"passwd"}));
    Check({"too long", {}, 1, "", "a book password has at most 25 characters"},
          Cli({"passwd", "--password-stdin"}, std::string(26, 'x') + "\n"));
    Check({"nothing to remove", {}, 1, "", "the book has no password"}, Cli({"passwd", "--remove"}));
    EXPECT_FALSE(EncryptedAtRest(ReadFileBytes(Book())));

    Check({"set", {}, 0, "The book has a password now; it is encrypted\n", ""},
          Cli({"--password-stdin", "passwd"}, "open sesame\n"));
    // The backup is checked along with the book: if it were still in the earlier layout, setting a
    // password would leave the old records readable beside the encrypted ones.
    for (const char* name : {"DATA.dat", "DATA.$$$"}) {
        const auto bytes = ReadFileBytes(dir_.file(name));
        EXPECT_TRUE(EncryptedAtRest(bytes)) << name;
        for (const std::string secret : {"pw1", "Mail", "open sesame"}) {
            // A search that ends at end() found nothing, so neither a field's text nor the
            // password itself may stand in the file as plain bytes.
            EXPECT_EQ(std::search(bytes.begin(), bytes.end(), secret.begin(), secret.end()), bytes.end()) << name;
        }
    }
    // The Options dialog shows the Password box ticked: the word after the marker and
    // the three date format states.
    EXPECT_EQ(ReadFileBytes(dir_.file("kivrolen.opt")).at(8), 1);
    Check({"asked", {"ls"}, 1, "", "the book has a password"}, Cli({"ls"}));
    // The current password first, then the new one; then a value given as "-".
    Check({"change", {}, 0, "Changed the book's password\n", ""},
          Cli({"--password-stdin", "passwd"}, "open sesame\nnew one\n"));
    // The former password is tried after the change and has to be refused like any wrong one.
    Check({"old refused", {}, 1, "", "Incorrect PASSWORD!"}, Cli({"--password-stdin", "ls"}, "open sesame\n"));
    // Standard input is used up line by line in a fixed order: the book's password, then one line
    // for each option given as "-". Here "zoo secret" goes to Password 1 and "second" to Password
    // 2, and the two reads further down show that they were not swapped.
    Check({"add with a piped password", {}, 0, "Added record 4\n", ""},
          Cli({"--password-stdin", "add", "--destination", "Zoo", "--password1", "-", "--password2", "-"},
              "new one\nzoo secret\nsecond\n"));
    Check({"read back", {}, 0, "zoo secret\n", ""}, Cli({"--password-stdin", "show", "zoo", "--field", "password1"}, "new one\n"));
    Check({"remove", {}, 0, "Removed the book's password; its records are only scrambled now\n", ""},
          Cli({"--password-stdin", "passwd", "--remove"}, "new one\n"));
    EXPECT_FALSE(EncryptedAtRest(ReadFileBytes(Book())));
    // Four words of two bytes each come before the flag, the marker and three date states, which
    // puts it at offset 8. It has to go back to 0 together with the encryption. at() throws on a
    // shorter file, so a missing one fails the test.
    EXPECT_EQ(ReadFileBytes(dir_.file("kivrolen.opt")).at(8), 0);
    // Opens without any password and still finds the value stored while the book was encrypted, so
    // removing the password rewrote the records without losing them.
    Check({"open again", {}, 0, "second\n", ""}, Cli({"show", "Zoo", "--field", "password2"}));
}

}  // namespace

namespace {

// What `command` printed, run by a shell with the built program first on PATH.
std::string Shell(const std::string& command) {
    const std::string program = KIV_CLI;
    // The part of KIV_CLI before its last slash goes in front of the existing PATH. Scripts can
    // then call kivrolen-cli by name and get the built one, and still find bash, xclip and
    // oathtool.
    testing_support::ScopedEnvironment path("PATH", program.substr(0, program.rfind('/')) + ":" + getenv("PATH"));
    std::FILE* shell = popen(command.c_str(), "r");
    std::string out;
    char chunk[512];
    // Reads until fread returns 0, which happens once every process holding the pipe's other end
    // has closed it. A background process that keeps its standard output open would therefore keep
    // this loop waiting. Just the n bytes received are appended, as the buffer has no closing
    // zero.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, shell)) > 0;) out.append(chunk, n);
    // pclose waits for the shell and gives its status, normally that of the last command in the
    // line, which therefore has to succeed.
    EXPECT_EQ(pclose(shell), 0) << out;
    return out;
}

TEST_F(CliTest, TheBashCompletionLoadsAndOffersCommandsOptionsAndRecordNames) {
    MakeBook();
    // The space in this name shows whether the completion escapes it; unescaped, the shell would
    // take one record name for two words.
    ASSERT_EQ(Cli({"add", "--destination", "Mail archive"}).status, 0);
    // A name made of digits would be read as a record number by `show`. The completion therefore
    // has to offer it as "=2024", the form that forces a name.
    ASSERT_EQ(Cli({"add", "--destination", "2024"}).status, 0);
    const CliRun script = Cli({"completion", "bash"});
    ASSERT_EQ(script.status, 0) << script.err;
    WriteText(dir_.file("kivrolen-cli.bash"), script.out);
    // Each line read: the words typed so far, the last one being completed; each line
    // printed: the offers.
    WriteText(dir_.file("complete.sh"),
              "source \"$1\" || exit 1\n"
              "while read -r -a COMP_WORDS; do\n"
              "    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _kivrolen_cli; echo \"${COMPREPLY[*]}\"\n"
              "done\n");
    // Each line is split into words and the last one is completed: "kivrolen-cli show Ma" gives
    // three words and an index of 2. The lines cover in turn a command, an option, an option's
    // value, record names, a name behind "=", and the options of a single command.
    const std::string input =
        "kivrolen-cli s\n"
        "kivrolen-cli --book DATA.dat show --f\n"
        "kivrolen-cli show --field pass\n"
        "kivrolen-cli show Ma\n"
        "kivrolen-cli rm =2\n"
        "kivrolen-cli generate --\n";
    WriteText(dir_.file("typed"), input);
    // The script joins the offers of one input line with spaces, so six typed lines give six
    // printed ones. The shell starts without its startup files, which keeps the tester's own
    // completions out of the result.
    EXPECT_EQ(Shell("cd " + dir_.path() + " && /bin/bash --norc --noprofile complete.sh kivrolen-cli.bash < typed"),
              "search show sync\n"
              "--field\n"
              "password1 password2 password3\n"
              "Mail Mail\\ archive\n"
              "=2024\n"
              "--help --count --length --set --chars --exclude-similar --book --password-stdin --version\n");
    // A book with a password gives no names, and asks for nothing.
    ASSERT_EQ(Cli({"--password-stdin", "passwd"}, "pw\n").status, 0);
    const CliRun names = Cli({"record-names"});
    // Completion runs this command in the middle of typing, so it must fail silently: a message or
    // a prompt would land in the user's command line.
    EXPECT_EQ(names.status, 1);
    EXPECT_EQ(names.out + names.err, "");
}

TEST_F(CliTest, TheZshAndFishCompletionsNameEveryCommand) {
    for (const char* shell : {"zsh", "fish"}) {
        const CliRun script = Cli({"completion", shell});
        ASSERT_EQ(script.status, 0) << script.err;
        for (const char* command : {"init", "passwd", "ls", "show", "generate", "import", "completion"}) {
            EXPECT_NE(script.out.find(command), std::string::npos) << shell << ": " << command;
        }
        // The first call that discards its error output and the last mention of record-names have
        // to be at the same position, so no call without the redirection follows it.
        EXPECT_EQ(script.out.find("record-names 2>/dev/null"), script.out.rfind("record-names")) << shell;
    }
    Check({"version", {"--version"}, 0, "kivrolen-cli 1.3\n", ""}, Cli({"--version"}));
    Check({"a shell there is none for", {"completion", "tcsh"}, 2, "", "there is no completion for \"tcsh\""},
          Cli({"completion", "tcsh"}));
}

}  // namespace

namespace {

TEST_F(CliTest, TotpMatchesOathtool) {
    MakeBook();
    // The secret sits on the second line of the Notes behind other text, and its address asks for
    // eight digits and SHA-256, so the program has to find the line and follow both settings. The
    // oathtool call below is given the same three values.
    ASSERT_EQ(Cli({"add", "--destination", "Forge", "--notes",
                   "Recovery in the safe\nTOTP: otpauth://totp/Forge:ann?secret=JBFHX9CSUMMI2IFV&digits=8&algorithm=SHA256"})
                  .status,
              0);
    // The two runs may fall on either side of a step's end: then the next pair agrees.
    std::string ours, theirs;
    // The first round runs because `ours` is empty. A code lasts 30 seconds, so a pair split by
    // the end of a step differs once, and the next pair, taken right after it, falls within one
    // step. Codes that still differ after three rounds fail the test.
    for (int attempt = 0; attempt < 3 && (ours.empty() || ours != theirs); ++attempt) {
        ours = Cli({"totp", "forge"}).out;
        theirs = Shell("oathtool --totp=sha256 --digits=8 -b JBFHX9CSUMMI2IFV");
    }
    EXPECT_EQ(ours, theirs);
    EXPECT_TRUE(std::regex_match(ours, std::regex("[0-9]{8}\n"))) << ours;
    const CliRun json = Cli({"totp", "Forge", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // The pattern lets seconds_left run from 1 to 30 and never be 0: at the very end of a step the
    // next code with its full 30 seconds is due.
    EXPECT_TRUE(std::regex_match(json.out, std::regex("\\{\"code\":\"[0-9]{8}\",\"seconds_left\":([1-9]|[12][0-9]|30),"
                                                      "\"period\":30\\}\n")))
        << json.out;
    Check({"no secret", {}, 1, "", "record 1 (Bank): the Notes hold no TOTP secret"}, Cli({"totp", "Bank"}));
}

}  // namespace

namespace {

std::string IsoDaysFromToday(int days) {
    // Adding days to a day count, not to a calendar date, carries over the ends of months and
    // years: ten days after 2024-02-25 is 2024-03-06. The buffer of 16 has room for the ten
    // characters and the closing zero.
    const std::chrono::sys_days day = std::chrono::sys_days{entry_aids::Today()} + std::chrono::days{days};
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
    return text;
}

TEST_F(CliTest, AnalyzeFindsOneOfEach) {
    core::CardFile book(true, false, 1);
    book.SetSerialTieBreak(true);
    book.FileName = Book();
    // The dates move with the day of the run. Ten days ahead is inside the 30-day notice; 31 is
    // the first day outside it and must not be reported.
    const std::string soon = IsoDaysFromToday(10), later = IsoDaysFromToday(31);
    // Each finding has its own record, and "Fine" has none. The shared password is Password 1 in
    // one record and Password 2 in the other, so a comparison within one column alone would miss
    // it. The remaining passwords are long and different from each other, so they add no finding
    // of their own.
    const std::vector<std::vector<std::string>> records = {
        {"24/01/01", "Weak", "", "", "", "password", "", "", "", ""},
        {"24/01/02", "Shared A", "", "", "", "v7#Lq9!zRt2@Wm4$Xp8&", "", "", "", ""},
        {"24/01/03", "Shared B", "", "", "", "", "v7#Lq9!zRt2@Wm4$Xp8&", "", "", ""},
        {"24/01/04", "Old", "", "", "", "Kd8%uN3^qB6*eJ1(", "", "", "2020-01-01", ""},
        {"24/01/05", "Soon", "", "", "", "Fz5)cH7_rY2+gT9=", "", "", soon, ""},
        {"24/01/06", "Fine", "", "", "", "Pw3{sL8}aM5[vQ1]", "", "", later, ""},
    };
    for (const auto& fields : records) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = fields;
        book.Insert(record);
    }
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    // "password" is known to every breach list; its SHA-1 sits between two others.
    WriteText(dir_.file("pwned.txt"),
              "0000000000000000000000000000000000000001:7\r\n"
              "5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8:3861493\r\n"
              "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF:2\r\n");
    // Findings make the status 1, as a search without a result does, so a script can act on it
    // without reading the text.
    const CliRun text = Cli({"analyze", "--hibp", "pwned.txt"});
    EXPECT_EQ(text.status, 1) << text.err;
    // The whole output has to match, so an extra finding fails as surely as a missing one. Just
    // the estimated bits are left open, since they come from the estimator; parentheses are
    // escaped because the text is a regular expression.
    EXPECT_TRUE(std::regex_match(text.out, std::regex(
        "weak: 1 Weak \\(Password 1\\): [0-9.]+ bits \\(weak below 65\\)\n"
        "reused: one password in 2 Shared A \\(Password 1\\), 3 Shared B \\(Password 2\\)\n"
        "expired: 4 Old \\(Expiry\\): 2020-01-01 has passed\n"
        "expires soon: 5 Soon \\(Expiry\\): " + soon + ", within 30 days\n"
        "pwned: 1 Weak \\(Password 1\\): seen 3861493 times in breaches\n"))) << text.out;
    EXPECT_EQ(text.out.find("password\n"), std::string::npos);
    const CliRun json = Cli({"analyze", "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("{\"finding\":\"reused\",\"records\":[{\"number\":2,\"destination\":\"Shared A\","
                            "\"field\":\"password1\"},{\"number\":3,\"destination\":\"Shared B\",\"field\":\"password2\"}]}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"finding\":\"expired\",\"records\":[{\"number\":4,\"destination\":\"Old\",\"field\":\"expiry\"}],"
                            "\"expiry\":\"2020-01-01\"}"),
              std::string::npos)
        << json.out;
    // This run was given no --hibp list, so nothing can be reported as pwned although the weak
    // password is still in the book.
    EXPECT_EQ(json.out.find("pwned"), std::string::npos);
    // Nothing to find: exit 0.
    ASSERT_EQ(Cli({"rm", "Weak"}).status, 0);
    // Removing one of the two sharing records is enough: Shared A stays, and its password is no
    // longer used twice. With Weak, Old and Soon gone as well, only Shared A and Fine remain.
    ASSERT_EQ(Cli({"rm", "Shared B"}).status, 0);
    ASSERT_EQ(Cli({"rm", "Old"}).status, 0);
    ASSERT_EQ(Cli({"rm", "Soon"}).status, 0);
    Check({"clean", {}, 0, "Nothing found\n", ""}, Cli({"analyze", "--hibp", "pwned.txt"}));
    Check({"clean json", {}, 0, "[]\n", ""}, Cli({"analyze", "--json"}));
    // A space stands where the colon belongs. The message gives the position as a byte offset, 0
    // for the first line.
    WriteText(dir_.file("bad.txt"), "5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8 3861493\n");
    Check({"not a list", {}, 1, "", "bad.txt: the line at byte 0 is not an upper-case SHA-1 HASH:COUNT line"},
          Cli({"analyze", "--hibp", "bad.txt"}));
    // Text and JSON round the bits alike (zxcvbn gives "p42" 12.25 and more).
    ASSERT_EQ(Cli({"add", "--destination", "Short", "--password1", "p42"}).status, 0);
    // Short is the one weak record left, so the first "bits" in the JSON is its own. The two
    // numbers are compared as text: 12.2 in one form and 12.3 in the other would fail.
    const CliRun shortText = Cli({"analyze"}), shortJson = Cli({"analyze", "--json"});
    std::smatch textBits, jsonBits;
    ASSERT_TRUE(std::regex_search(shortText.out, textBits, std::regex("Short \\(Password 1\\): ([0-9.]+) bits"))) << shortText.out;
    ASSERT_TRUE(std::regex_search(shortJson.out, jsonBits, std::regex("\"bits\":([0-9.]+)"))) << shortJson.out;
    EXPECT_EQ(textBits[1].str(), jsonBits[1].str());
}

}  // namespace

namespace {

// Whether an X server answers on display N: its socket in the abstract namespace, which
// servers of other file-system namespaces on this machine share.
bool DisplayAnswers(int n) {
    // Everything starts as zero, and the first byte of sun_path stays so: a leading zero byte is
    // what places a Unix socket name in the abstract namespace. The name itself is therefore
    // written from the second byte on.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%d", n);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The length has to be exact, because in the abstract namespace every byte passed belongs to
    // the name. For display 57 it is 2 for the family, 1 for the zero byte and 18 for
    // "/tmp/.X11-unix/X57", 21 in all; passing the size of the whole structure would ask for a
    // different socket.
    const bool answers =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), static_cast<socklen_t>(sizeof(sa_family_t) + 1 + length)) == 0;
    ::close(fd);
    return answers;
}

// An X server of its own for as long as it lives, on a display no other server has.
class XServer {
public:
    XServer() {
        // Starting at a number between 50 and 99 taken from the process id keeps tests running in
        // parallel from all trying the same display first.
        const int first = 50 + static_cast<int>(getpid() % 50);
        for (int i = 0; i < 50 && display_.empty(); ++i) {
            // Wraps around within 50 to 99, so each number is tried at most once. Starting at 98
            // the order is 98, 99, 50, 51 and so on.
            const int n = 50 + (first - 50 + i) % 50;
            if (DisplayAnswers(n) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            std::vector<std::string> words = {"Xvfb", ":" + std::to_string(n), "-nolisten", "tcp", "-screen", "0",
                                              "640x480x24"};
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            // Failure to start ends the search, as another display number would not help.
            // display() stays empty then, and the recorded failure tells what is missing.
            if (spawned != 0) {
                ADD_FAILURE() << "Xvfb is needed";
                return;
            }
            // Waits up to 100 times 50 milliseconds, five seconds, for the server to accept
            // connections. The name is stored only once it does, so a display that is not empty
            // can be used straight away.
            for (int wait = 0; wait < 100; ++wait) {
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;  // it lost the display to another
                if (DisplayAnswers(n)) {
                    display_ = ":" + std::to_string(n);
                    return;
                }
                usleep(50000);
            }
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        ADD_FAILURE() << "no display for Xvfb";
    }
    ~XServer() {
        // The test for a positive id matters, because kill with 0 would signal the whole process
        // group of the tests. Waiting after the signal makes sure the server is gone, and its
        // display free, before the test goes on.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

TEST_F(CliTest, ClipPutsAFieldOnTheClipboardAndClearsItUnlessChanged) {
    MakeBook();
    XServer server;
    testing_support::ScopedEnvironment display("DISPLAY", server.display());
    // Empties any Wayland setting of the tester's session, so the program works with the private X
    // server and leaves the real clipboard alone.
    testing_support::ScopedEnvironment noWayland("WAYLAND_DISPLAY", "");
    const std::string clipboard = "xclip -selection clipboard -out";
    // Each run's clipboard is read once it says the field is there.
    auto copied = [](const std::string& out) {
        // Polls the run's output file for up to 200 times 0.05 seconds, ten seconds, instead of
        // sleeping for a fixed time. The file is needed because clip stays in the background while
        // the shell goes on.
        return "for i in $(seq 200); do grep -q 'on the clipboard' " + out + " && break; sleep 0.05; done; ";
    };
    // The field is there during the wait and gone after it.
    const std::string here = "cd " + dir_.path() + " || exit 1; ";
    // The clipboard is read twice, during the wait and after the background run has ended. The
    // first reading gives "pw1"; the second gives nothing, so the "|" stands alone on its line.
    // `wait $! &&` passes on to the second reading only if clip itself ended with 0.
    EXPECT_EQ(Shell(here + "kivrolen-cli clip Mail --timeout 3 >clip1.out & " + copied("clip1.out") + clipboard +
                    "; echo; wait $! && " + clipboard + "; echo \"|\"; cat clip1.out"),
              "pw1\n|\nPassword 1 of record 2 (Mail) is on the clipboard; it is cleared in 3 seconds, or at Ctrl+C\n"
              "Cleared the clipboard\n");
    // Something copied meanwhile stays; the delay is the window program's setting (long
    // enough for the copy to land first on a loaded machine).
    std::filesystem::create_directories(dir_.file("config/kivrolen"));
    // The lines before the section check that the setting is found in a file that also holds other
    // sections. XDG_CONFIG_HOME below leads the child to it, and the 3 seconds in the next message
    // come from here, as that run has no --timeout.
    WriteText(dir_.file("config/kivrolen/kivrolen.ini"), "[General]\nx=1\n\n[Security]\nClipboardClearSeconds=3\n");
    testing_support::ScopedEnvironment config("XDG_CONFIG_HOME", dir_.file("config"));
    // After it has taken the text, xclip stays in the background to serve it. Its output is sent
    // to /dev/null because it would otherwise hold the pipe of Shell open and the reading there
    // would not end. The clipboard must still say "mine" when clip has finished.
    EXPECT_EQ(Shell(here + "kivrolen-cli clip 1 --field user >clip2.out & " + copied("clip2.out") +
                    "printf mine | xclip -selection clipboard >/dev/null 2>&1; "
                    "wait $! && " + clipboard + "; echo; cat clip2.out"),
              "mine\nUser Name of record 1 (Bank) is on the clipboard; it is cleared in 3 seconds, or at Ctrl+C\n"
              "The clipboard changed meanwhile; it is left as it is\n");
    // A clipboard left empty meanwhile (its owner gone) is no error, and is left so.
    EXPECT_EQ(Shell(here + "kivrolen-cli clip 1 --field user >clip3.out 2>clip3.err & " + copied("clip3.out") +
                    "printf x | timeout 0.3 xclip -selection clipboard -quiet >/dev/null 2>&1; wait $!; cat clip3.out clip3.err"),
              "User Name of record 1 (Bank) is on the clipboard; it is cleared in 3 seconds, or at Ctrl+C\n"
              "The clipboard changed meanwhile; it is left as it is\n");
    // An empty field is refused rather than copied, which would wipe what the clipboard held.
    Check({"an empty field", {}, 1, "", "Password 2 of record 1 (Bank) is empty"}, Cli({"clip", "1", "--field", "password2"}));
    {
        // The program is started by its full path, so this hides just the tools it looks for, and
        // the message has to name the package that is wanted.
        testing_support::ScopedEnvironment noTools("PATH", "/nonexistent");
        Check({"no tool", {}, 1, "", "xclip is needed on X11: install the package xclip"}, Cli({"clip", "1"}));
    }
    // With WAYLAND_DISPLAY already emptied, this leaves no desktop at all, a case told apart from
    // a missing tool.
    testing_support::ScopedEnvironment noDisplay("DISPLAY", "");
    Check({"no display", {}, 1, "", "there is no desktop to hold a clipboard"}, Cli({"clip", "1"}));
}

}  // namespace

namespace {

TEST_F(CliTest, ImportRules) {
    MakeBook();
    // Long enough that the line for the URL column no longer fits. The note has to be kept whole
    // and the extra line left out, which the plan says in brackets.
    const std::string note(4095, 'n');
    // Below the root this group is 40 + 1 + 40 = 81 characters, more than the 78 a field takes, so
    // the Category becomes its last part alone, the forty b's. "Mail/Work" in the first entry is
    // short enough to stay whole.
    const std::string longGroup = "Root/" + std::string(40, 'a') + "/" + std::string(40, 'b');
    WriteText(dir_.file("keepassxc.csv"),
              "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"\n"
              "\"Root/Mail/Work\",\"Office\",\"ann\",\"pw\",\"https://o.example\",\"\",\"otpauth://totp/x?secret=GEZDGNBV\","
              "\"0\",\"2024-03-01T10:00:00Z\",\"2023-06-15T08:30:00Z\"\n"
              "\"Root\",\"Long note\",\"\",\"\",\"https://n.example\",\"" + note + "\",\"\",\"0\",\"\",\"\"\n"
              "\"" + longGroup + "\",\"Deep\",\"\",\"\",\"\",\"\",\"\",\"3\",\"\",\"\"\n"
              "\"Root\",\"" + std::string(79, 't') + "\",\"\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n");
    const CliRun first = Cli({"import", "--apply", "keepassxc.csv"});
    EXPECT_EQ(first.status, 1) << first.err;  // the title of 79 characters
    EXPECT_EQ(first.out,
              "KeePassXC CSV export: 3 to add, 0 already in the book, 1 refused\n"
              "add     line 2: Office\n"
              "add     line 3: Long note (without the other columns' lines: the Notes are full)\n"
              "add     line 4: Deep\n"
              "refuse  line 5: Locked Destination has 79 characters, at most 78 fit\n"
              "Added 3 records to " + Book() + "\n");
    // The group below the root whole, the Date of the entry's creation, no "Icon: 0".
    Check({"office", {}, 0,
           "{\"number\":2,\"date\":\"23/06/15\",\"date_iso\":\"2023-06-15\",\"destination\":\"Office\",\"type\":\"\","
           "\"category\":\"Mail/Work\",\"user\":\"ann\",\"expiry\":\"\",\"notes\":\"URL: https://o.example\\r\\n"
           "TOTP: otpauth://totp/x?secret=GEZDGNBV\\r\\nLast Modified: 2024-03-01T10:00:00Z\"}\n",
           ""},
          Cli({"show", "Office", "--json"}));
    // Printing a single field adds one line feed after the value, which is why the expectation is
    // the note plus "\n": nothing was cut from it and nothing added.
    EXPECT_EQ(Cli({"show", "Long note", "--field", "notes"}).out, note + "\n");
    EXPECT_EQ(Cli({"show", "Deep", "--field", "category"}).out, std::string(40, 'b') + "\n");
    // An icon other than 0 is kept as a line in the Notes; the entries with 0 get no such line.
    EXPECT_EQ(Cli({"show", "Deep", "--field", "notes"}).out, "Icon: 3\n");
    // The same file again: nothing new.
    const CliRun again = Cli({"import", "--apply", "keepassxc.csv"});
    // Still 1, because the title that is too long is refused again. The other three are recognized
    // as present, even the long note that was stored without its URL line.
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out.substr(0, again.out.find('\n')), "KeePassXC CSV export: 0 to add, 3 already in the book, 1 refused");
    EXPECT_NE(again.out.find("skip    line 2: already in the book\n"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("Nothing to add: the book holds every record already; it is unchanged\n"), std::string::npos) << again.out;
    const std::string listed = Cli({"ls"}).out;
    // Three records from MakeBook and three imported ones, one line each; a second import that
    // added copies would give more.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 6) << listed;
    // Bitwarden's defaults say nothing; standard input is a file too.
    const std::string bitwarden =
        "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n"
        "Shops/Food,0,login,Grocer,,,0,https://g.example,gus,pw2,\n";
    const std::string piped = "Bitwarden CSV export: 1 to add, 0 already in the book, 0 refused\nadd     line 2: Grocer\n"
                              "Added 1 records to " + Book() + "\n";
    // A piped file works like a named one. The book has no password, so the warning about
    // scrambled records goes to standard error although the run succeeds.
    Check({"from standard input", {}, 0, piped.c_str(), "only scrambled"},
          Cli({"import", "--apply", "-"}, bitwarden));
    // Columns without a field of their own become lines of the Notes, joined by CRLF; the zeros in
    // favorite and reprompt produce none. The last "\n" comes from printing the field, not from
    // the record.
    EXPECT_EQ(Cli({"show", "Grocer", "--field", "notes"}).out, "type: login\r\nlogin_uri: https://g.example\n");
    EXPECT_EQ(Cli({"show", "Grocer", "--field", "category"}).out, "Shops/Food\n");
    // Both the password and the file would have to come from the same stream, so this combination
    // is turned down as a usage error, with status 2.
    Check({"stdin and the password", {}, 2, "", "standard input cannot hold both the file and the book's password"},
          Cli({"--password-stdin", "import", "-"}, bitwarden));
}

// Texts an old copy stored in Windows-1252 come out in UTF-8, as the window program shows them.
TEST_F(CliTest, JsonOfOldTexts) {
    core::CardFile book(true, false, 1);
    book.SetSerialTieBreak(true);
    book.FileName = Book();
    auto record = std::make_unique<core::CardRecord>();
    // These are single bytes of Windows-1252, none of them valid UTF-8 where they stand: E9 is é,
    // 80 the euro sign, 93 and 94 the curly quotes. The expected JSON has them as C3 A9, E2 82 AC,
    // E2 80 9C and E2 80 9D.
    record->Fields = {"24/01/01", "Caf\xE9", "", "", "\x80uro", "", "", "", "", "\x93quoted\x94"};
    book.Insert(record);
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    Check({"old texts", {}, 0,
           "[{\"number\":1,\"date\":\"24/01/01\",\"date_iso\":\"2024-01-01\",\"destination\":\"Caf\xC3\xA9\",\"type\":\"\","
           "\"category\":\"\",\"user\":\"\xE2\x82\xACuro\",\"expiry\":\"\",\"notes\":\"\xE2\x80\x9Cquoted\xE2\x80\x9D\"}]\n",
           ""},
          Cli({"ls", "--json"}));
}

TEST_F(CliTest, ImportSaysWhatAFileThatIsNoCsvLooksLike) {
    MakeBook();
    const auto before = ReadFileBytes(Book());
    // The strings with zero bytes are given their length, as they would otherwise end at the first
    // zero. UTF-16 appears once with its byte order mark and once without, where the zero after
    // each letter is the only sign of it.
    const std::pair<std::string, const char*> files[] = {
        {std::string("\xFF\xFE" "G\0r\0o\0u\0p\0", 12), "holds UTF-16 text, not a CSV export; save the export as UTF-8"},
        {std::string("G\0r\0o\0u\0p\0,\0", 12), "holds UTF-16 text"},
        {"<?xml version=\"1.0\"?>\n<KeePassFile/>\n", "holds XML, not a CSV export"},
        {std::string("\x03\xD9\xA2\x9A\x67\xFB\x4B\xB5", 8), "holds a KeePass database, not a CSV export; give its file name"},
        {std::string("Group,Title\n\0\x01\x02", 15), "holds binary data, not a CSV export"},
    };
    for (const auto& [bytes, message] : files) {
        // The message serves both as the name of the row in the trace and as the text expected on
        // standard error. The data is piped in, so no file name can help the program to recognize
        // it.
        Check({message, {}, 1, "", message}, Cli({"import", "-"}, bytes));
    }
    WriteText(dir_.file("export.xml"), "<?xml version=\"1.0\"?>\n");
    Check({"a file", {}, 1, "", "export.xml holds XML, not a CSV export"}, Cli({"import", "export.xml"}));
    EXPECT_EQ(ReadFileBytes(Book()), before);
}

TEST_F(CliTest, TheDryRunChecksTheBooksRoom) {
    core::CardFile book(true, false, 1);
    book.SetSerialTieBreak(true);
    book.FileName = Book();
    // Fills the book to the last place it has; the running number makes every destination
    // different.
    for (int i = 0; i < core::CardCollection::MaxCount; ++i) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = {"24/01/01", "R" + std::to_string(i), "", "", "", "", "", "", "", ""};
        book.Insert(record);
    }
    EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    WriteText(dir_.file("one.csv"), "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n\"Root\",\"New\",\"\",\"\",\"\",\"\"\n");
    // The record itself is fine and is listed as one to add, yet the run fails without --apply: a
    // dry run has to announce what would stop the real one.
    Check({"dry run", {}, 1, "KeePassXC CSV export: 1 to add, 0 already in the book, 0 refused\nadd     line 2: New\n",
           "the book cannot take 1 more records: it holds 16380 of 16380"},
          Cli({"import", "one.csv"}));
}

// The reading commands read a book in the current layout without a password one record
// at a time; every other book is held whole. Both must print the same for the same
// records: the same records in the older layout are the reference.
TEST_F(CliTest, ReadingOneRecordAtATimePrintsWhatTheHeldBookPrints) {
    // The fixed seed gives the same cards at every run, so a difference between the two layouts
    // can be reproduced.
    std::mt19937 random(5);
    std::vector<std::vector<std::string>> cards;
    for (int i = 0; i < 2000; ++i) {
        cards.push_back(testing_support::GeneratedFields(random));
        // A zero byte scrambled reads back as the table's byte: the layouts would differ.
        for (std::string& field : cards.back()) std::erase(field, '\0');
    }
    // Out of the book's order and without a Date: the file's order is the book's.
    cards.push_back(booktest::Card("", {"undated", "Web", "Home"}));
    // With the undated card before it, the book holds 2002 records: 2001 is the undated one, 2002
    // is this one, and the command asking for 2003 is the first past the end.
    cards.push_back(booktest::Card("01/01/01", {"early", "Web", "Home", "", "pw"}));
    // The Type is taken from one of the generated cards so that the filter has something to match;
    // a card without a Type is listed under "Unknown".
    const std::string type = cards[3].size() > 2 && !cards[3][2].empty() ? cards[3][2] : "Unknown";
    // Both files get the same cards in the same order. The block written here before the signature
    // makes the layout that is read record by record; the file without it is the older one, held
    // whole.
    testing_support::WriteFileBytes(Book(), booktest::FileBuilder().verifierBlock(false, std::nullopt).signature().records(cards).bytes);
    testing_support::WriteFileBytes(dir_.file("OLD.dat"), booktest::FileBuilder().signature().records(cards).bytes);
    const std::vector<std::vector<std::string>> commands = {
        {"ls"},
        {"ls", "--json"},
        {"ls", "--type", type, "--category", "Home"},
        {"ls", "--type", "Unknown", "--json"},
        {"search", "a"},
        {"search", "--field", "notes", "E", "--json"},
        {"search", "no such text"},
        {"show", "1"},
        {"show", "2001", "--json", "--show-passwords"},
        {"show", "2002", "--field", "password1"},
        {"show", "0002"},
        {"show", "2003"},
        {"show", "0"},
        {"show", "early"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front() + " " + command.back());
        const CliRun streamed = Cli(command);
        // The global option goes in front of the command, and the rest of the line is the same for
        // both runs.
        std::vector<std::string> held = {"--book", "OLD.dat"};
        held.insert(held.end(), command.begin(), command.end());
        const CliRun reference = Cli(held);
        EXPECT_EQ(streamed.status, reference.status);
        EXPECT_EQ(streamed.out, reference.out);
        // Messages have to agree as well, so a failure must read the same whichever way the book
        // was read.
        EXPECT_EQ(streamed.err, reference.err);
    }
    // Damage found part-way prints no part of a listing.
    testing_support::Bytes cut = testing_support::ReadFileBytes(Book());
    // Half of the file still holds many complete records, so a listing printed as it is read would
    // have shown some of them before reaching the damage.
    cut.resize(cut.size() / 2);
    testing_support::WriteFileBytes(Book(), cut);
    const CliRun damaged = Cli({"ls"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("was not opened"), std::string::npos) << damaged.err;
}

// A book read one record at a time is searched in one pass over each plain record's
// texts end to end: that must find what a search of each field alone finds, and the
// held book is searched field by field. Both are checked against the listing itself.
TEST_F(CliTest, SearchOfRecordsReadAloneFindsWhatOneFieldHolds) {
    const std::vector<std::vector<std::string>> cards = {
        // The User Name ends with "ab" and Password 1 starts with "cd".
        booktest::Card("24/01/01", {"Longer destination", "Web", "Home", "xab", "cdpass"}),
        // Shorter texts after longer ones.
        {"24/01/02", "Lo"},
        // One text of the older code page among plain ones.
        booktest::Card("24/01/03", {"Caf\xE9 Mail", "Web", "Home", "ann"}),
        // An eleventh field, which no search looks at.
        {"24/01/04", "Zoo", "Shop", "", "", "", "", "", "", "Notes", "eleventh"},
        // A decomposed accent, in UTF-8.
        booktest::Card("24/01/05", {"Bistro", "", "", "", "", "", "", "", "cafe\xCC\x81 du coin"}),
    };
    // The same cards once more in both layouts, so each search can be tried on the path that scans
    // a record's texts together and on the one that goes field by field.
    testing_support::WriteFileBytes(Book(), booktest::FileBuilder().verifierBlock(false, std::nullopt).signature().records(cards).bytes);
    testing_support::WriteFileBytes(dir_.file("OLD.dat"), booktest::FileBuilder().signature().records(cards).bytes);
    // "abcd" is there only if the end of the User Name "xab" and the start of the password
    // "cdpass" are read as one text, so finding it would be wrong, and so would "noteselev". "Lo"
    // follows a longer name on purpose: a buffer still holding the rest of "Longer destination"
    // would make record 2 a false match for "destination".
    const Case cases[] = {
        {"across two fields", {"search", "abcd"}, 1, "", "Text not found: \"abcd\""},
        {"the end of the first", {"search", "XAB"}, 0, "1\tLonger destination\tWeb\tHome\txab\n", ""},
        {"the start of the second", {"search", "cdpass"}, 0, "1\tLonger destination\tWeb\tHome\txab\n", ""},
        {"not in a shorter later text", {"search", "destination"}, 0, "1\tLonger destination\tWeb\tHome\txab\n", ""},
        {"a shorter later text", {"search", "lo"}, 0, "1\tLonger destination\tWeb\tHome\txab\n2\tLo\t\t\t\n", ""},
        {"a plain field beside one of the older code page", {"search", "ann"}, 0, "3\tCaf\xC3\xA9 Mail\tWeb\tHome\tann\n", ""},
        {"either form of an accent", {"search", "caf\xC3\xA9"}, 0,
         "3\tCaf\xC3\xA9 Mail\tWeb\tHome\tann\n5\tBistro\t\t\t\n", ""},
        {"the tenth field", {"search", "notes"}, 0, "4\tZoo\tShop\t\t\n", ""},
        {"not the eleventh", {"search", "eleventh"}, 1, "", "Text not found"},
        {"across the tenth and the eleventh", {"search", "noteselev"}, 1, "", "Text not found"},
        {"one field only", {"search", "--field", "type", "home"}, 1, "", "Text not found"},
        {"that field", {"search", "--field", "category", "HOME"}, 0,
         "1\tLonger destination\tWeb\tHome\txab\n3\tCaf\xC3\xA9 Mail\tWeb\tHome\tann\n", ""},
        {"one field, across into the next", {"search", "--field", "user", "abcd"}, 1, "", "Text not found"},
        {"as JSON", {"search", "zoo", "--json"}, 0,
         "[{\"number\":4,\"date\":\"24/01/04\",\"date_iso\":\"2024-01-04\",\"destination\":\"Zoo\",\"type\":\"Shop\","
         "\"category\":\"\",\"user\":\"\",\"expiry\":\"\",\"notes\":\"Notes\"}]\n", ""},
        {"the listing", {"ls"}, 0,
         "1\tLonger destination\tWeb\tHome\txab\n2\tLo\t\t\t\n3\tCaf\xC3\xA9 Mail\tWeb\tHome\tann\n4\tZoo\tShop\t\t\n"
         "5\tBistro\t\t\t\n", ""},
    };
    for (const Case& c : cases) {
        Check(c, Cli(c.args));
        // Checked against the same literal expectation, not against the first run, so a mistake
        // shared by both ways of reading would not go unnoticed.
        std::vector<std::string> held = {"--book", "OLD.dat"};
        held.insert(held.end(), c.args.begin(), c.args.end());
        Check(c, Cli(held));
    }
}

}  // namespace
