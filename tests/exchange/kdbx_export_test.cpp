/*
 * Writes a small fixed book, and later a large random one, as KeePass files and checks that they
 * come back unchanged. Export calls WriteKdbx with a cheap key derivation and a fixed secret and
 * time; its bytes go either to ReadKdbx and PlanKdbxImport, or into a file that keepassxc-cli and
 * pykeepass read, so those tools must be installed. Records are compared as multisets, where order
 * does not matter but the number of equal records does. The last test checks that texts XML cannot
 * hold are refused.
 */
#include "exchange/kdbx_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>

#include "exchange/kdbx_import.h"
#include "platform/text_codec.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using exchange::KdbxKey;
using Fields = exchange::RecordFields;

// Cheap enough for a test, still Argon2id as the export writes it.
exchange::KdbxKdf CheapKdf() {
    // Starts from the settings of the real export, then overrides memory (1 MiB) and iterations,
    // so the cost does not depend on what the calibration found on this machine.
    exchange::KdbxKdf kdf = exchange::CalibratedExportKdf(std::chrono::milliseconds(1));
    kdf.memoryBytes = 1u << 20;
    kdf.iterations = 2;
    return kdf;
}

KdbxKey Password(const std::string& password) {
    KdbxKey key;
    key.password = password;
    return key;
}

// Shared by every Export call, so two exports of one book differ in neither secret nor time.
const exchange::SecureBytes Secret(32, 7);
// The optional is dereferenced directly, so the literal must be a date that converts.
const int64_t Now = *exchange::KdbxTimeOfStoredDate("24/02/29");

// Date, Locked Destination, Type, Category, User Name, Password 1 to 3, Expiry, Notes.
const std::vector<Fields> Book = {
    {"24/01/31", "Bank", "Finance", "Money/Bank & Co", "ann", "p<w>&\"", "second", "third", "25/12/31",
     "first line\r\nsecond line\r\n\ttabbed"},
    {"99/07/04", "Caf\xC3\xA9 \xE2\x82\xAC", "", "", "", "", "", "", "", ""},
    {"24/01/31", "Bank", "Finance", "Money/Bank & Co", "ann", "p<w>&\"", "second", "third", "25/12/31",
     "first line\r\nsecond line\r\n\ttabbed"},  // the same record again
    {"", "No date", "", "Money", "", "", "", "", "every month", "URL: kept as a note"},
    {"01/02/03", "Slashes", "", "a//b/", "", "", "", "", "", ""},
};

// On failure this marks the test as failed and returns no bytes, which leaves the caller with
// something it can still pass to ReadKdbx.
std::vector<uint8_t> Export(const std::vector<Fields>& book, const KdbxKey& key) {
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = exchange::WriteKdbx(book, key, CheapKdf(), Secret, Now, error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or(std::vector<uint8_t>{});
}

// Runs the command in a shell and returns its standard output. Error output and exit status are
// not returned, so a failing tool shows up as text that does not match.
std::string Output(const std::string& command) {
    std::string output;
    // A stream from popen has to be closed with pclose, not fclose, hence the deleter.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    return output;
}

TEST(KdbxExport, ImportGivesBackTheSameRecords) {
    const exchange::KdbxReadOutcome read = exchange::ReadKdbx(Export(Book, Password("pw")), Password("pw"));
    ASSERT_TRUE(read.database) << read.error;
    // The date passed here differs from all dates in Book. If the import put it in place of the
    // empty Date of "No date", the comparison below would fail.
    const exchange::ImportPlan plan = exchange::PlanKdbxImport(*read.database, "00/00/00");
    EXPECT_TRUE(plan.refused.empty());
    // Book holds the "Bank" record twice; a plain set would hide the loss of one of them.
    std::multiset<Fields> expected(Book.begin(), Book.end()), imported;
    for (const exchange::ImportedRecord& record : plan.records) imported.insert(record.fields);
    EXPECT_EQ(imported, expected);
}

TEST(KdbxExport, EntryUuidsStayWhileTheRecordIsUnchanged) {
    // Collects the uuids under each title in reading order. The two "Bank" entries share a key, so
    // their vector has two elements.
    auto uuids = [](const std::vector<Fields>& book) {
        const exchange::KdbxReadOutcome read = exchange::ReadKdbx(Export(book, Password("pw")), Password("pw"));
        std::map<std::string, std::vector<exchange::KdbxUuid>> byTitle;
        for (const exchange::KdbxEntry& entry : read.database->entries) byTitle[*entry.string("Title")].push_back(entry.uuid);
        return byTitle;
    };
    std::vector<Fields> changed = Book;
    // Only this record changes, so the "Bank" uuids must stay and the one of this entry must not.
    changed[1][core::UserNameField] = "someone";
    const auto first = uuids(Book), again = uuids(Book), after = uuids(changed);
    EXPECT_EQ(first, again);
    ASSERT_EQ(first.at("Bank").size(), 2u);
    EXPECT_NE(first.at("Bank")[0], first.at("Bank")[1]);  // identical records, distinct entries
    EXPECT_EQ(after.at("Bank"), first.at("Bank"));
    EXPECT_NE(after.at("Caf\xC3\xA9 \xE2\x82\xAC"), first.at("Caf\xC3\xA9 \xE2\x82\xAC"));
}

// Puts the exported Book into a file for each test, since the outside tools open a path and cannot
// take bytes from memory.
class KdbxExportReadBack : public testing::Test {
protected:
    void SetUp() override {
        testing_support::WriteFileBytes(dir_.file("book.kdbx"), Export(Book, Password("pw")));
    }
    std::string file() const { return dir_.file("book.kdbx"); }
    testing_support::TempDir dir_;
};

TEST_F(KdbxExportReadBack, ByKeePassXC) {
    // Groups end in "/". The Category "a//b/" is split at each slash and keeps its empty parts,
    // giving four nested groups, two of them without a name. A record without a Category sits in
    // the root.
    EXPECT_EQ(Output("echo pw | keepassxc-cli ls -q -R -f " + file()),
              "Caf\xC3\xA9 \xE2\x82\xAC\nMoney/\nMoney/No date\nMoney/Bank & Co/\n"
              "Money/Bank & Co/Bank\nMoney/Bank & Co/Bank\na/\na//\na//b/\na//b//\na//b//Slashes\n");
    // The values come out in the order of the -a options. The path fits two entries, but they are
    // alike, so either gives this output. The single quotes keep the shell from acting on "&" and
    // the spaces.
    EXPECT_EQ(Output("echo pw | keepassxc-cli show -q -s -a Password -a 'Password 2' -a Expiry -a Notes " + file() +
                  " 'Money/Bank & Co/Bank'"),
              "p<w>&\"\nsecond\n25/12/31\nfirst line\nsecond line\n\ttabbed\n");
}

TEST_F(KdbxExportReadBack, ByPykeepass) {
    // pykeepass shows the empty group names of "a//b/" as nothing.
    EXPECT_EQ(Output(std::string("/usr/bin/python3 ") + KIV_FIXTURES + "/kdbx/dump_entries.py " + file() + " pw"),
              "\tDate=99/07/04\tNotes=\tPassword=\tTitle=Caf\xC3\xA9 \xE2\x82\xAC\tURL=\tUserName=\n"
              "Money\tDate=\tExpiry=every month\tNotes=URL: kept as a note\tPassword=\tTitle=No date\tURL=\tUserName=\n"
              "Money/Bank & Co\tDate=24/01/31\tExpiry=25/12/31\tNotes=first line\\nsecond line\\n\ttabbed\t"
              "Password=p<w>&\"\tPassword 2=second\tPassword 3=third\tTitle=Bank\tType=Finance\tURL=\tUserName=ann\n"
              "Money/Bank & Co\tDate=24/01/31\tExpiry=25/12/31\tNotes=first line\\nsecond line\\n\ttabbed\t"
              "Password=p<w>&\"\tPassword 2=second\tPassword 3=third\tTitle=Bank\tType=Finance\tURL=\tUserName=ann\n"
              "a/b/\tDate=01/02/03\tNotes=\tPassword=\tTitle=Slashes\tURL=\tUserName=\n");
}

}  // namespace

namespace {

// Texts any record can hold: XML's specials, slashes, letters beyond ASCII, and in the
// Notes tabs and line breaks; many records alike.
std::string RandomText(std::mt19937& random, std::size_t most, bool notes) {
    // The pieces include letters of two, three and four bytes, the "]]>" that XML forbids in plain
    // text, and a ready-made "&amp;" that must come back as these five characters, not as "&".
    static const std::vector<std::string> pieces = {"a", "Z", "0", " ", "&", "<", ">", "\"", "'", "/", "]]>",
                                                    "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x94\x91", "&amp;"};
    std::string text;
    const std::size_t length = random() % (most + 1);
    while (true) {
        const std::string piece =
            notes && random() % 10 == 0 ? (random() % 2 ? "\r\n" : "\t") : pieces[random() % pieces.size()];
        // Stops at the first piece that would pass the drawn length, so the text may end up
        // shorter: with length 5 and four characters so far, drawing "&amp;" ends it at four.
        // Whole pieces are added, so no letter is cut.
        if (platform::CharacterCount(text + piece) > length) return text;
        text += piece;
    }
}

TEST(KdbxExport, LargeGeneratedBookComesBackAsItWas) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<Fields> book;
    for (int i = 0; i < 3000; ++i) {
        // About one record in eight repeats an earlier one. The test for i > 0 keeps the modulo
        // below from dividing by zero while the book is empty.
        if (i > 0 && random() % 8 == 0) {
            book.push_back(book[random() % book.size()]);
            continue;
        }
        Fields fields;
        for (int field = 0; field < core::CardFieldCount; ++field) {
            fields[static_cast<std::size_t>(field)] = RandomText(random, field == core::NotesField ? 300 : 30,
                                                                 field == core::NotesField);
        }
        // One Date in sixteen is empty. The others have years 20 to 29, months 01 to 09 and days
        // 10 to 19, such as "24/03/17", so each is a real date.
        fields[core::DateField] = random() % 16 == 0 ? "" : "2" + std::to_string(random() % 10) + "/0" +
                                                                 std::to_string(1 + random() % 9) + "/1" +
                                                                 std::to_string(random() % 10);
        // RandomText may return nothing, and this test expects no record to be refused, so the
        // name is filled in.
        if (fields[core::LockedDestinationField].empty()) fields[core::LockedDestinationField] = "x";
        // Whole or partial "/" separated groups, as people type them.
        if (random() % 4 == 0) fields[core::CategoryField] = "Work/" + fields[core::CategoryField];
        book.push_back(fields);
    }
    const exchange::KdbxReadOutcome read = exchange::ReadKdbx(Export(book, Password("pw")), Password("pw"));
    ASSERT_TRUE(read.database) << read.error;
    const exchange::ImportPlan plan = exchange::PlanKdbxImport(*read.database, "00/00/00");
    // Reports each refusal as a failure of its own, with its reason, before the books are
    // compared.
    for (const exchange::RefusedRecord& refused : plan.refused) ADD_FAILURE() << refused.reason;
    std::multiset<Fields> expected(book.begin(), book.end()), imported;
    for (const exchange::ImportedRecord& record : plan.records) imported.insert(record.fields);
    EXPECT_TRUE(imported == expected);
}

// The first text has a control character that XML 1.0 does not allow, the second a lone byte that
// is not valid UTF-8.
TEST(KdbxExport, RecordsXmlCannotHoldAreRefused) {
    std::string error;
    for (const char* bad : {"a\x01z", "caf\xE9"}) {
        const std::vector<Fields> book = {{"24/01/31", "Fine", "", "", "", "", "", "", "", ""},
                                          {"24/01/31", "Bad", "", "", "", "", "", "", "", bad}};
        // One bad record stops the whole export, although the record before it is fine.
        EXPECT_FALSE(exchange::WriteKdbx(book, Password("pw"), CheapKdf(), Secret, Now, error));
        // Records are counted from 1 in the message, so the second is "record 2"; its title and
        // the field at fault are named too.
        EXPECT_NE(error.find("record 2 (\"Bad\") cannot go into a KeePass file: Notes"), std::string::npos) << error;
    }
}

}  // namespace
