/*
 * Opens databases made by outside programs and checks the mapped records, the refused entry and
 * the kind of each failure. A suite makes its files once in a temporary directory and its tests
 * share them through a static pointer, so a test changes bytes in memory and never on disk. Good
 * files go through ReadKdbx and then PlanKdbxImport, while a wrong key or a damaged header must
 * stop at ReadKdbx with its own failure and message.
 */
#include "exchange/kdbx_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "exchange/kdbx_reader.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using exchange::KdbxFailure;
using exchange::KdbxKey;
using Fields = exchange::RecordFields;

// The databases two outside writers make at set-up (tests/fixtures/kdbx/make_fixtures.py).
class KdbxFixtures : public testing::Test {
protected:
    // The parameterised fixture below is a suite of its own, so the files are made again for it;
    // the teardown clears the pointer in between.
    static void SetUpTestSuite() {
        dir_ = new testing_support::TempDir;
        const std::string command = std::string("/usr/bin/python3 ") + KIV_FIXTURES + "/kdbx/make_fixtures.py " +
                                    dir_->path();
        ASSERT_EQ(std::system(command.c_str()), 0) << "the fixture writers (pykeepass, keepassxc-cli) failed";
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::vector<uint8_t> Bytes(const std::string& name) { return testing_support::ReadFileBytes(dir_->file(name)); }
    static KdbxKey Password(const std::string& password) {
        KdbxKey key;
        key.password = password;
        return key;
    }
    static inline testing_support::TempDir* dir_ = nullptr;
};

struct FixtureCase {
    const char* file;
    bool withKeyFile;
    uint16_t majorVersion;
};

class KdbxFixtureImport : public KdbxFixtures, public testing::WithParamInterface<FixtureCase> {};

TEST_P(KdbxFixtureImport, EveryFieldMapped) {
    const FixtureCase& fixture = GetParam();
    KdbxKey key = Password("pass");
    // keyfile.kdbx is opened with both parts: the password stays in the key and the key file's
    // bytes join it.
    if (fixture.withKeyFile) {
        const std::vector<uint8_t> file = Bytes("keyfile.key");
        key.keyFile = exchange::SecureBytes(file.begin(), file.end());
    }
    const exchange::KdbxReadOutcome read = exchange::ReadKdbx(Bytes(fixture.file), key);
    ASSERT_TRUE(read.database) << read.error;
    EXPECT_EQ(read.database->majorVersion, fixture.majorVersion);
    // This date is in neither expected record, so a plan that put it in place of an entry's own
    // date would fail the comparison below.
    const exchange::ImportPlan plan = exchange::PlanKdbxImport(*read.database, "24/02/29");
    ASSERT_EQ(plan.records.size(), 2u);
    const Fields root = {"99/01/02", "Root entry", "", "", "", "pw", "", "", "", ""};
    // The password holds a three-byte UTF-8 character, which must arrive unchanged. What has no
    // field of its own goes into the last one: the notes, then the URL, then the custom values,
    // joined by CR LF with none at the end.
    const Fields mail = {"21/03/04", "Office mail", "", "Mail/Work", "jane", "s3cr\xE2\x82\xACt", "", "", "30/12/31",
                         "first line\r\nsecond line\r\nURL: https://mail.example.org\r\nAccount: 42\r\nPIN: 1234"};
    EXPECT_EQ(plan.records[0].fields, root);
    EXPECT_EQ(plan.records[0].line, 1);
    EXPECT_EQ(plan.records[1].fields, mail);
    // Refused entries use up a number too: the three entries are 1, 2 and 3, and as 2 is refused,
    // the second record is 3.
    EXPECT_EQ(plan.records[1].line, 3);
    ASSERT_EQ(plan.refused.size(), 1u);
    EXPECT_EQ(plan.refused[0].line, 2);
    EXPECT_EQ(plan.refused[0].reason, exchange::EmptyDestinationMessage);
}

INSTANTIATE_TEST_SUITE_P(OutsideWriters, KdbxFixtureImport,
                         testing::Values(FixtureCase{"pykeepass.kdbx", false, 4}, FixtureCase{"keyfile.kdbx", true, 4},
                                         FixtureCase{"twofish.kdbx", false, 4},
                                         FixtureCase{"keepassxc.kdbx", false, 3}));

TEST_F(KdbxFixtures, WrongKeyRefused) {
    // The list covers major versions 3 and 4, and keyfile.kdbx is also opened without its key
    // file.
    for (const char* file : {"pykeepass.kdbx", "keepassxc.kdbx", "keyfile.kdbx"}) {
        const exchange::KdbxReadOutcome read = exchange::ReadKdbx(Bytes(file), Password("wrong"));
        EXPECT_FALSE(read.database) << file;
        EXPECT_EQ(read.failure, KdbxFailure::WrongKey) << file;
        EXPECT_EQ(read.error, "the password or key file is wrong") << file;
    }
}

// KDBX 3.1 keeps the header's hash in the XML: a header byte that decryption does not
// read (the end-of-header field's own bytes) shows the header damaged.
TEST_F(KdbxFixtures, Kdbx31HeaderHashChecked) {
    std::vector<uint8_t> bytes = Bytes("keepassxc.kdbx");
    const uint8_t end[] = {0, 4, 0, '\r', '\n', '\r', '\n'};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(end), std::end(end));
    ASSERT_NE(at, bytes.end());
    // Byte 0 is the field's id, 1 and 2 its length, and 3 to 6 its data. Changing byte 4 leaves
    // the id and length intact, so the header still parses and the right password still fits.
    at[4] = ' ';
    const exchange::KdbxReadOutcome read = exchange::ReadKdbx(bytes, Password("pass"));
    EXPECT_EQ(read.failure, KdbxFailure::Damaged);
    EXPECT_EQ(read.error, "the header's hash is wrong: the header is damaged");
}

}  // namespace
