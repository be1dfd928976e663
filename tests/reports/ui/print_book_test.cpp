/*
 * Runs the whole printing path, from the Print Options dialog through the choice of target to a
 * text file or a PDF, and compares what lands on disk. The dialogs open inside PrintBook or
 * PrintRecordPage, so each test first hands the driver a handler for every dialog it expects, then
 * makes the call, then looks at files and recorded messages. A small book of two records, built
 * anew for each test, is the common input. The text reports are compared byte for byte, line ends
 * included.
 */
#include <sys/stat.h>

#include <QFileDialog>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/book_options.h"
#include "core/card_file.h"
#include "reports/ui/print_options_dialog.h"
#include "reports/ui/print_report.h"
#include "reports/ui/report_target.h"
#include "tests/reports/ui/reports_ui_fixture.h"
#include "tests/support/file_bytes.h"

namespace {

using namespace reports;
using namespace reports_ui_test;
using testing_driver::DialogHandle;

class PrintBookTest : public ReportsUiTest {
protected:
    void SetUp() override {
        ReportsUiTest::SetUp();
        // With format 1 a stored 24/03/01 prints as 03/01/24, which the expected texts below rely
        // on.
        core::CurrentOptions().DateFormat = 1;
        book_ = std::make_unique<core::CardFile>(true, false, 10);
        // March goes in before February while the reports list February first, so the output shows
        // the ordering by date and not the order of insertion.
        add("24/03/01", "Mail site");
        add("24/02/01", "Bank");
    }

    void add(const std::string& date, const std::string& destination) {
        auto record = std::make_unique<core::CardRecord>();
        // The fields have to exist before they are indexed; those not set stay empty.
        record->Fields.assign(10, std::string());
        record->Fields[0] = date;
        record->Fields[1] = destination;
        ASSERT_EQ(book_->Insert(record), core::InsertResult::Inserted);
    }

    // Print Options with only Date and Locked Destination, in rows without names.
    void confirmTwoFields(bool columns) {
        driver_.onDialog("PRINT_OPT", [columns](DialogHandle& d) {
            // The field boxes toggle, so all are cleared first; one click each then turns on just
            // these two.
            d.click(NoFieldsButton);
            d.click(100);
            d.click(101);
            // Field names start switched on, so a single click turns them off. The column layout
            // locks that box, so it is left alone there.
            if (columns) d.click(InColumnsButton);
            else d.click(FieldNamesBox);
            d.click(platform::IdOk);
        });
    }

    // The save-file dialog chooses `path`.
    void answerFileSave(const std::string& path) {
        driver_.onDialog("FILE_SAVE", [path](DialogHandle& d) {
            auto* files = qobject_cast<QFileDialog*>(d.dialog());
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->windowTitle(), "File Save As");
            files->selectFile(QString::fromStdString(path));
            // QFileDialog declares accept() protected while QDialog has it public, so the call
            // goes through the base class. It is virtual, so the file dialog's own accept still
            // runs.
            static_cast<QDialog*>(files)->accept();
        });
    }

    std::unique_ptr<core::CardFile> book_;
};

TEST_F(PrintBookTest, TheBookReportGoesToTheChosenTextFile) {
    const std::string path = directory_->file("report.txt");
    confirmTwoFields(false);
    // Set before PrintBook is called, because that call does not return until its dialogs have
    // been answered.
    driver_.onDialog("PRT_TARGET", [](DialogHandle& d) {
        EXPECT_EQ(d.dialog()->windowTitle(), "REPORT TARGET");
        EXPECT_TRUE(d.isChecked(PrinterTargetButton));
        d.click(FileTargetButton);
        d.click(platform::IdOk);
    });
    answerFileSave(path);
    PrintBook(nullptr, *book_);
    EXPECT_TRUE(driver_.allDialogsSeen());
    const testing_support::Bytes bytes = testing_support::ReadFileBytes(path);
    // Each record gives its two texts indented by three spaces, then a line holding one space.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "   02/01/24\r\n   Bank\r\n \r\n   03/01/24\r\n   Mail site\r\n \r\n");
    EXPECT_TRUE(driver_.messages().empty());
}

TEST_F(PrintBookTest, TheColumnReportFileLinesUpCaptionsAndCells) {
    const std::string path = directory_->file("columns.txt");
    confirmTwoFields(true);
    driver_.onDialog("PRT_TARGET", [](DialogHandle& d) {
        d.click(FileTargetButton);
        d.click(platform::IdOk);
    });
    answerFileSave(path);
    PrintBook(nullptr, *book_);
    const testing_support::Bytes bytes = testing_support::ReadFileBytes(path);
    // The first column takes 10 characters, the 8 of a date and 2 more; the second takes 24, the
    // 18 of its caption and 6 more. Cells are padded to the same widths, the last column too.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "Date      Locked Destination      \r\n"
              "02/01/24  Bank                    \r\n"
              "03/01/24  Mail site               \r\n");
}

TEST_F(PrintBookTest, CancelInTheTargetOrTheFileDialogWritesNothing) {
    confirmTwoFields(false);
    // Cancelling here ends the first run, so a FILE_SAVE handler is set only for the second run,
    // which gets past this dialog.
    driver_.onDialog("PRT_TARGET", [](DialogHandle& d) { d.click(platform::IdCancel); });
    PrintBook(nullptr, *book_);
    confirmTwoFields(false);
    driver_.onDialog("PRT_TARGET", [](DialogHandle& d) {
        d.click(FileTargetButton);
        d.click(platform::IdOk);
    });
    driver_.onDialog("FILE_SAVE", [](DialogHandle& d) { d.dialog()->reject(); });
    PrintBook(nullptr, *book_);
    // Holds for both runs at once: had the second stopped early, its file dialog would still be
    // outstanding.
    EXPECT_TRUE(driver_.allDialogsSeen());
    EXPECT_TRUE(std::filesystem::is_empty(directory_->path()));
}

TEST_F(PrintBookTest, AFileThatCannotBeCreatedIsReported) {
    // The folder "missing" is not there, so creating the file fails, and the system's reason
    // follows the message after a carriage return.
    const std::string path = directory_->file("missing/report.txt");
    confirmTwoFields(false);
    driver_.onDialog("PRT_TARGET", [](DialogHandle& d) {
        d.click(FileTargetButton);
        d.click(platform::IdOk);
    });
    answerFileSave(path);
    PrintBook(nullptr, *book_);
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].text, "Could not create a file!\rNo such file or directory");
    EXPECT_EQ(driver_.messages()[0].caption, "ERROR");
}

TEST_F(PrintBookTest, WithoutAPrinterTheReportIsAPdfBesideTheBook) {
    confirmTwoFields(false);
    // The target is left on its starting choice, the printer; as there is none, the report becomes
    // a PDF in the working directory.
    driver_.onDialog("PRT_TARGET", [](DialogHandle& d) { d.click(platform::IdOk); });
    // Clicks nothing, so the job runs to its end.
    driver_.onDialog("ABORTDIALOGB", [](DialogHandle& d) { EXPECT_EQ(d.dialog()->windowTitle(), "Print"); });
    PrintBook(nullptr, *book_);
    const std::string pdf = (std::filesystem::current_path() / "DATA.pdf").string();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const testing_support::Bytes bytes = testing_support::ReadFileBytes(pdf);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
    ASSERT_EQ(driver_.messages().size(), 1u);
    EXPECT_EQ(driver_.messages()[0].caption, "INFORMATION");
    // The message has to name the full path, since the user was never asked where the file should
    // go.
    EXPECT_NE(driver_.messages()[0].text.find(pdf), std::string::npos);
}

// An older PDF of that name is replaced only by a printout that came to its end, and
// the new one is the user's alone; a cancelled job leaves nothing of its own.
TEST_F(PrintBookTest, APdfReplacesTheOldOneOnlyWhenPrintedAndIsPrivate) {
    const std::string pdf = (std::filesystem::current_path() / "DATA.pdf").string();
    for (const bool cancel : {true, false}) {
        // Written afresh in both rounds, so each starts with an old file to keep or replace.
        testing_support::WriteFileBytes(pdf, {'o', 'l', 'd'});
        // The old file is readable by others, whatever the umask, so a mode of 0600 afterwards has
        // to come from the new file and cannot be a leftover.
        chmod(pdf.c_str(), 0644);
        confirmTwoFields(false);
        driver_.onDialog("PRT_TARGET", [](DialogHandle& d) { d.click(platform::IdOk); });
        driver_.onDialog("ABORTDIALOGB", [cancel](DialogHandle& d) {
            if (cancel) d.click(platform::IdCancel);
        });
        // The cancelled round expects exactly one message, so earlier ones must not be counted.
        driver_.clearMessages();
        PrintBook(nullptr, *book_);
        std::vector<std::string> names;
        // Looks through the whole directory, because a partial printout would lie beside the PDF
        // under a name containing ".tmp-"; neither round may leave one.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
            names.push_back(entry.path().filename());
        }
        EXPECT_EQ(std::count(names.begin(), names.end(), "DATA.pdf"), 1) << cancel;
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& n) { return n.find(".tmp-") != std::string::npos; }),
                  0)
            << cancel;
        const testing_support::Bytes bytes = testing_support::ReadFileBytes(pdf);
        struct stat info {};
        ASSERT_EQ(stat(pdf.c_str(), &info), 0);
        if (cancel) {
            EXPECT_EQ(bytes, (testing_support::Bytes{'o', 'l', 'd'}));
            ASSERT_EQ(driver_.messages().size(), 1u);
            EXPECT_EQ(driver_.messages()[0].caption, "Print Error");
        } else {
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
            // The mask drops the file type from the mode and keeps the permission, set-id and
            // sticky bits.
            EXPECT_EQ(info.st_mode & 07777, 0600u);
        }
    }
}

TEST_F(PrintBookTest, TheRecordPageReportPrintsThePageTexts) {
    const std::string path = directory_->file("page.txt");
    confirmTwoFields(false);
    driver_.onDialog("PRT_TARGET", [](DialogHandle& d) {
        d.click(FileTargetButton);
        d.click(platform::IdOk);
    });
    answerFileSave(path);
    std::array<std::string, 10> texts;
    // Page texts print as given, with no change of date format. Locked Destination is selected
    // too, but its text is empty and adds no line.
    texts[0] = "05/06/24";
    PrintRecordPage(nullptr, texts, "DATA.dat");
    const testing_support::Bytes bytes = testing_support::ReadFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "   05/06/24\r\n \r\n");
}

}  // namespace
