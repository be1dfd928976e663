// Records that reach the open book from outside: another machine's copy delivered
// while the program runs, KeePass databases and CSV exports chosen with L&oad, and
// the conflict copies a sync program left beside the book.
#include <QFileDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "book_ui/main_window.h"
#include "book_ui/program_services.h"
#include "book_ui/summary_button.h"
#include "book_ui/toc_window.h"
#include "core/book_password.h"
#include "core/card_file.h"
#include "core/conflict_copies.h"
#include "core/data_file_format.h"
#include "core/ui/enter_password_dialog.h"
#include "platform/ui/control_id.h"
#include "exchange/kdbx_writer.h"
#include "platform/ui/window_builder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace book_ui;
using platform::MessageResult;
using Names = std::vector<std::string>;

// Each name becomes one record of a new book saved at `path`; only field 1 differs between the
// records. A failed ASSERT ends just this helper, not the test that called it, so the test goes on
// to its own checks.
void WriteBook(const std::string& path, const Names& names) {
    core::CardFile book(true, false, 1);
    book.FileName = path;
    // Field 1 alone is the key, and it is set before the first Insert so that the records are
    // ordered by name whatever order `names` has.
    book.SetKeyRange(1, 1);
    for (const std::string& name : names) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = {"95/12/31", name, "Online", "Bank", "me", "pw", "", "", "", ""};
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }
    ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
}

// Open has to run before the other helpers: until then `toc` is null and Shown, InBook and
// LoadFile have no window to work on. `frame` is declared after the folder and the driver, so it
// is destroyed while both still exist.
class BookImportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }

    void SetUp() override { core::RegisterCoreStoredTypes(); }

    void Open(const Names& names) {
        // The file has to exist before the window is set up, because the setup reads the book from
        // it.
        WriteBook(dir.file("DATA.dat"), names);
        frame = std::make_unique<MainWindow>("Kivrolen");
        ASSERT_TRUE(frame->setupWindow());
        toc = frame->child();
    }

    // The Locked Destinations the table of contents shows, sorted.
    Names Shown() const {
        Names names;
        // The summary buttons have consecutive ids from 160 on, one for each place of a spread.
        // Places without a record give an empty text and are skipped. Just the spread on screen is
        // read, so this equals InBook only while the whole book fits on it.
        for (int k = 0; k < TocWindow::SpreadSize; ++k) {
            auto* button = qobject_cast<SummaryButton*>(platform::FindControl(toc, 160 + k));
            const std::string text = button->firstColumnText().toStdString();
            if (!text.empty()) names.push_back(text);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    Names InBook() const {
        // This reads the records in memory, not the file, so a test can tell a change of the book
        // from a change on disk.
        Names names;
        for (int i = 0; i < toc->book().Records.Count(); ++i) names.push_back(toc->book().Records.At(i).Field(1));
        std::sort(names.begin(), names.end());
        return names;
    }

    // L&oad with `path` chosen in the file dialog, which offers the three kinds;
    // `next` expects the dialogs that follow.
    void LoadFile(const std::string& path, const std::function<void()>& next = {}) {
        // The handler is registered before the command is given, because the command runs the file
        // dialog itself and returns only when it is closed.
        driver.onDialog("FILE_OPEN", [path](testing_driver::DialogHandle& handle) {
            auto* dialog = qobject_cast<QFileDialog*>(handle.dialog());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(),
                      (QStringList{"*.dat", "KeePass databases (*.kdbx)", "CSV exports (*.csv)"}));
            // Selecting the file leaves the dialog open. QFileDialog keeps accept protected, so it
            // is called by name through the meta-object.
            dialog->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // `next` runs after FILE_OPEN is registered and before the command, so its dialogs are
        // expected behind the file dialog, in the order they appear.
        if (next) next();
        toc->command(137);
        EXPECT_TRUE(driver.allDialogsSeen());
    }

    testing_support::TempWorkDir dir;
    testing_driver::TestDriver driver;
    std::unique_ptr<MainWindow> frame;
    TocWindow* toc = nullptr;
};

TEST_F(BookImportTest, AnotherCopyDeliveredWhileTheProgramRunsIsMergedIntoTheShownBook) {
    Open({"Bank", "Mail", "Shop"});
    // Another machine removes Shop and adds Forum; a sync program puts its book in place.
    std::filesystem::copy_file(dir.file("DATA.dat"), dir.file("THEIRS.dat"));
    {
        // This stands for the other machine: it loads the same starting book, so both sides have
        // Bank, Mail and Shop in common before they part.
        core::CardFile theirs(true, false, 1);
        theirs.FileName = dir.file("THEIRS.dat");
        EXPECT_TRUE(testing_support::Loaded(theirs.Load()));
        // Index 2 is Shop, the last of the three in name order.
        theirs.Records.Free(2);
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = {"95/12/30", "Forum", "", "", "", "", "", "", "", ""};
        theirs.Insert(record);
        ASSERT_TRUE(testing_support::Written(theirs.Save(core::BookPassword())));
    }
    // The rename replaces DATA.dat in one step with a different file, while the open window still
    // holds the book it read earlier.
    std::filesystem::rename(dir.file("THEIRS.dat"), dir.file("DATA.dat"));
    // Here Mail goes; the next save finds their version.
    toc->book().Records.Free(1);
    // The merge starts from Bank, Mail, Shop. This side has lost Mail; theirs has lost Shop and
    // gained Forum. Both removals and the addition hold, which leaves Bank and Forum.
    toc->saveBook();

    EXPECT_EQ(InBook(), (Names{"Bank", "Forum"}));
    EXPECT_EQ(Shown(), (Names{"Bank", "Forum"}));
    ASSERT_EQ(driver.messages().size(), 1u);
    const platform::BoxRequest& box = driver.messages()[0];
    EXPECT_EQ(box.owner, frame.get());
    EXPECT_EQ(box.caption, "INFORMATION");
    // Only the text before the first '\r' is compared. The counts are about their changes: Forum
    // came in and Shop went out, while Mail, removed here, is not counted.
    EXPECT_EQ(box.text.substr(0, box.text.find('\r')),
              "Another program changed the data file since Kivrolen read it. Kivrolen merged that version into its "
              "book: 1 record came in, 1 record went out.");
    std::vector<std::string> merged;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("merged"))) {
        merged.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(merged.size(), 1u);
    // The name carries the date and time of the merge, which differ on each run, so only its shape
    // is checked: eight digits, a dash, six digits.
    EXPECT_TRUE(std::regex_match(merged[0], std::regex(R"(DATA\.conflict-\d{8}-\d{6}\.dat)")));
    // No FileName is set here, so Load takes the default name, which leads to the same DATA.dat in
    // the test's folder. Two records there show that the merged book was also written.
    core::CardFile reread(true, false, 1);
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    EXPECT_EQ(reread.Records.Count(), 2);
}

TEST_F(BookImportTest, LoadOfACsvExportShowsThePlanAndAddsTheRecordsOnYes) {
    Open({"Bank"});
    const std::string csv = dir.file("export.csv");
    const std::string text =
        "Date,Locked Destination,Type,Category,User Name,Password 1,Password 2,Password 3,Expiry,Notes\n"
        "24/01/31,Chat,Web,Home,ann,pw,,,,\n"
        "2024-01-31,Bad date,,,,,,,,\n"
        "24/02/01,Post,,,,,,,,\n";
    testing_support::WriteFileBytes(csv, testing_support::Bytes(text.begin(), text.end()));
    // No leaves the book as it was.
    driver.answerMessages({MessageResult::No});
    LoadFile(csv);
    ASSERT_EQ(driver.messages().size(), 1u);
    EXPECT_EQ(driver.messages()[0].text,
              "export.csv: 2 records to add, 1 refused.\rLine 3: Date \"2024-01-31\" is not a date in the form "
              "YY/MM/DD\rAdd them to the book?");
    EXPECT_EQ(driver.messages()[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(InBook(), Names{"Bank"});

    // The driver keeps collecting messages, so the first round's question is cleared before the
    // same file is loaded again with the other answer.
    driver.clearMessages();
    driver.answerMessages({MessageResult::Yes});
    LoadFile(csv);
    EXPECT_EQ(InBook(), (Names{"Bank", "Chat", "Post"}));
    // The title still names DATA.dat: the export gives its records to the open book and does not
    // become the book.
    EXPECT_EQ(Shown(), (Names{"Bank", "Chat", "Post"}));
    // The book is still the book, saved as after any change.
    EXPECT_EQ(frame->windowTitle().toStdString(), "Kivrolen - " + dir.file("DATA.dat"));
    toc->saveBook();
    core::CardFile reread(true, false, 1);
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    EXPECT_EQ(reread.Records.Count(), 3);
}

TEST_F(BookImportTest, LoadOfAKeePassDatabaseAsksItsPasswordFirst) {
    Open({"Bank"});
    exchange::RecordFields entry{"24/01/31", "Phone", "", "Mobile/Work", "ann", "pin", "", "", "", ""};
    exchange::KdbxKey key;
    key.password = "open sesame, a passphrase longer than twenty-five";
    // The key derivation is kept small, with one pass, one lane and 1 << 20 bytes (1 MiB), because
    // the test derives a key for the writing and again for a password it tries.
    exchange::KdbxKdf kdf;
    kdf.kind = exchange::KdbxKdfKind::Argon2id;
    kdf.seed.assign(32, 7);
    kdf.iterations = 1;
    kdf.memoryBytes = 1 << 20;
    kdf.parallelism = 1;
    std::string error;
    const std::optional<std::vector<uint8_t>> file = exchange::WriteKdbx(
        std::span(&entry, 1), key, kdf, exchange::SecureBytes(32, 1), exchange::KdbxNow(), error);
    ASSERT_TRUE(file) << error;
    // Any name: the signature tells a KeePass database.
    testing_support::WriteFileBytes(dir.file("phone.kdbx"), *file);

    std::vector<std::string> titles;
    // `password` is copied into the handler, which runs long after this call has returned;
    // `titles` is taken by reference so that both prompts add to the same list.
    auto typed = [&titles](const QString& password) {
        return [&titles, password](testing_driver::DialogHandle& handle) {
            titles.push_back(handle.dialog()->windowTitle().toStdString());
            handle.type(core::EnterPasswordEdit, password);
            handle.click(platform::IdOk);
        };
    };
    // Answers are used in order: Ok closes the box about the wrong password, Yes accepts the plan.
    // The two prompts expected below fit between them, as a wrong password leads to a second
    // prompt.
    driver.answerMessages({MessageResult::Ok, MessageResult::Yes});
    LoadFile(dir.file("phone.kdbx"), [&] {
        driver.onDialog("ENTERPASS_DLG", typed("wrong"));
        driver.onDialog("ENTERPASS_DLG", typed(QString::fromStdString(*key.password)));
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"Password for phone.kdbx", "Password for phone.kdbx"}));
    ASSERT_EQ(driver.messages().size(), 2u);
    EXPECT_EQ(driver.messages()[0].text, "Wrong password!");
    EXPECT_EQ(driver.messages()[1].text, "phone.kdbx: 1 records to add, 0 refused.\rAdd them to the book?");
    EXPECT_EQ(InBook(), (Names{"Bank", "Phone"}));

    // Esc at the password adds nothing and shows nothing more.
    driver.clearMessages();
    // Only one prompt is expected and no answer is prepared, so a further question after Esc would
    // show up in the messages.
    LoadFile(dir.file("phone.kdbx"), [&] {
        driver.onDialog("ENTERPASS_DLG", [](testing_driver::DialogHandle& handle) { handle.press(Qt::Key_Escape); });
    });
    EXPECT_TRUE(driver.messages().empty());
    EXPECT_EQ(InBook(), (Names{"Bank", "Phone"}));
}

TEST_F(BookImportTest, ConflictCopiesAreOfferedAtStartAndNoLeavesThemForTheNext) {
    // Both copies lie beside the book before it is opened. They are named in the styles of two
    // different sync programs, and both have to be recognised.
    WriteBook(dir.file("DATA.sync-conflict-20261203-141516-ABCDEF7.dat"), {"Bank", "Forum"});
    WriteBook(dir.file("DATA (Ann's conflicted copy 2026-12-03).dat"), {"Shop"});
    Open({"Bank"});
    driver.answerMessages({MessageResult::No});
    toc->offerConflictCopies();
    ASSERT_EQ(driver.messages().size(), 1u);
    // The list is in name order, not in the order of writing: a space sorts before a dot, so the
    // copy with the brackets comes first.
    EXPECT_EQ(driver.messages()[0].text,
              "Copies of the book that a sync program left beside it were found:\r"
              "DATA (Ann's conflicted copy 2026-12-03).dat\rDATA.sync-conflict-20261203-141516-ABCDEF7.dat\r"
              "Merge them into the book? The records the book lacks are added; none is removed.");
    EXPECT_EQ(InBook(), Names{"Bank"});
    // After No both copies are still found, so the next offer can name them again.
    EXPECT_EQ(core::FindConflictCopies(dir.file("DATA.dat")).size(), 2u);

    driver.clearMessages();
    driver.answerMessages({MessageResult::Yes, MessageResult::Ok});
    toc->offerConflictCopies();
    EXPECT_EQ(InBook(), (Names{"Bank", "Forum", "Shop"}));
    EXPECT_EQ(Shown(), (Names{"Bank", "Forum", "Shop"}));
    ASSERT_EQ(driver.messages().size(), 2u);
    // The copies hold three records between them, but Bank is already in the book, so 2 came in.
    EXPECT_EQ(driver.messages()[1].text,
              "2 records came in from 2 copies. The merged copies are in the folder \"merged\" beside the book.");
    // Once merged, the copies are moved into the folder under their own names, and so are not
    // offered again.
    EXPECT_TRUE(core::FindConflictCopies(dir.file("DATA.dat")).empty());
    EXPECT_TRUE(std::filesystem::exists(dir.file("merged/DATA (Ann's conflicted copy 2026-12-03).dat")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("merged/DATA.sync-conflict-20261203-141516-ABCDEF7.dat")));
}

}  // namespace
