/*
 * Tests the installer's copying from single files up to whole runs. The first tests call the name
 * and copy functions directly in a temporary directory; the later ones drive CopyStep tick by
 * tick, with a manifest, a state kept between the ticks and a host that records what it is told.
 * Each tick does one small piece of work, and the caller repeats it until the host hears finish. A
 * source that cannot be read is passed over, while a target that cannot be written ends the
 * copying.
 */
#include "installer/copy_step.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "installer/expansion.h"
#include "installer/manifest.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/full_disk.h"

namespace {

using installer_testing::InstallerWorld;
using installer_testing::ReadText;
using installer_testing::Szdd;
using installer_testing::WriteText;
namespace fs = std::filesystem;

// A compressed file records the last character of its real name, which replaces the final one:
// DATA.DA_ with 'T' gives DATA.DAT. Where none is recorded, or the file is not compressed, the
// name stays as it is. A file that is missing or is a directory gives no name.
TEST(ExpansionTest, ExpandedNameComesFromTheCompressedFile) {
    testing_support::TempDir dir;
    WriteText(dir.file("DATA.DA_"), Szdd("book", 'T'));
    WriteText(dir.file("NOCHAR.EX_"), Szdd("x", '\0'));
    WriteText(dir.file("plain.ex_"), "plain");
    // Two bytes are too few for a header, so the file counts as an ordinary one and not as an
    // error.
    WriteText(dir.file("tiny"), "SZ");
    WriteText(dir.file("SLASH._"), Szdd("x", '/'));
    WriteText(dir.file("dots._"), Szdd("x", '.'));
    WriteText(dir.file("CAFE.TX_"), Szdd("x", '\xE9'));
    EXPECT_EQ(installer::ExpandedName(dir.file("DATA.DA_"), "DATA.DA_"), "DATA.DAT");
    EXPECT_EQ(installer::ExpandedName(dir.file("NOCHAR.EX_"), "NOCHAR.EX_"), "NOCHAR.EX_");
    EXPECT_EQ(installer::ExpandedName(dir.file("plain.ex_"), "plain.ex_"), "plain.ex_");
    EXPECT_EQ(installer::ExpandedName(dir.file("tiny"), "tiny"), "tiny");
    // The recorded character is the single byte E9; the name gets it as UTF-8, in two bytes.
    EXPECT_EQ(installer::ExpandedName(dir.file("CAFE.TX_"), "CAFE.TX_"), "CAFE.TX\xC3\xA9");
    // A recorded character that would leave the directory makes no name.
    EXPECT_FALSE(installer::ExpandedName(dir.file("SLASH._"), "SLASH._"));
    // With '.' recorded, "._" would turn into "..", the parent directory.
    EXPECT_FALSE(installer::ExpandedName(dir.file("dots._"), "._"));
    EXPECT_FALSE(installer::ExpandedName(dir.file("missing"), "missing"));
    EXPECT_FALSE(installer::ExpandedName(dir.path(), "dir"));
}

TEST(ExpansionTest, CopiesExpandingCompressedFiles) {
    testing_support::TempDir dir;
    const std::string content = "A book of passwords, seventeen+ bytes";
    WriteText(dir.file("BOOK.EX_"), Szdd(content, 'E'));
    WriteText(dir.file("plain"), "as it is");
    // An unusual mode for a plain text, so that the check below can tell a mode taken from the
    // source from a default one.
    chmod(dir.file("plain").c_str(), 0755);
    ASSERT_EQ(installer::CopyWithExpansion(dir.file("BOOK.EX_"), dir.file("BOOK.EXE")).status,
              platform::FileStatus::Written);
    EXPECT_EQ(ReadText(dir.file("BOOK.EXE")), content);
    // The destination already exists: a copy replaces its content and its mode.
    WriteText(dir.file("old"), "old");
    ASSERT_EQ(installer::CopyWithExpansion(dir.file("plain"), dir.file("old")).status, platform::FileStatus::Written);
    EXPECT_EQ(ReadText(dir.file("old")), "as it is");
    struct stat status {};
    ASSERT_EQ(stat(dir.file("old").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
}

TEST(ExpansionTest, AFailedCopyLeavesTheDestination) {
    testing_support::TempDir dir;
    // The header promises more, but a broken header makes the file unreadable.
    WriteText(dir.file("BROKEN.EX_"), std::string("SZDD\x88\xF0\x27\x33", 8) + "B");
    WriteText(dir.file("dest"), "before");
    const struct {
        std::string source, destination;
        platform::FileOutcome outcome;  // of the file that failed, with the system's reason
    } cases[] = {
        {"BROKEN.EX_", "dest", {dir.file("BROKEN.EX_"), platform::FileStatus::Damaged, 0, std::nullopt}},
        {"missing", "dest", {dir.file("missing"), platform::FileStatus::Unreadable, ENOENT, std::nullopt}},
        {"dest", "no/such/dir/x", {dir.file("no/such/dir/x"), platform::FileStatus::NotWritten, ENOENT, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const platform::FileOutcome outcome = installer::CopyWithExpansion(dir.file(c.source), dir.file(c.destination));
        // The outcome names the file at fault: the source when it is damaged or unreadable, the
        // destination when it cannot be written. A damaged file has the error 0, as no system call
        // failed.
        EXPECT_EQ(outcome.file, c.outcome.file);
        EXPECT_EQ(outcome.status, c.outcome.status);
        EXPECT_EQ(outcome.error, c.outcome.error);
    }
    EXPECT_EQ(ReadText(dir.file("dest")), "before");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    // The two are BROKEN.EX_ and dest, the files the test made itself.
    EXPECT_EQ(entries, 2u);  // no temporary file left behind
}

// A compressed file cut short expands without an error from the library, only shorter
// than its header records: it is skipped, and a good copy in place stays.
TEST(ExpansionTest, ATruncatedCompressedFileIsNotInstalled) {
    testing_support::TempDir dir;
    const std::string whole = Szdd("A book of passwords, seventeen+ bytes, and some more of them", 'E');
    // Only the tail is cut. The header stays whole, so the file is still taken for a compressed
    // one and its recorded length can be compared.
    WriteText(dir.file("CUT.EX_"), whole.substr(0, whole.size() - 6));
    WriteText(dir.file("CUT.EXE"), "good copy");
    EXPECT_EQ(installer::CopyWithExpansion(dir.file("CUT.EX_"), dir.file("CUT.EXE")).status,
              platform::FileStatus::Damaged);
    EXPECT_EQ(ReadText(dir.file("CUT.EXE")), "good copy");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST(KeptDataNameTest, UserDataSurvives) {
    // Capitals make no difference (x.DAT, x.Shr), and an extension that goes on after "dat" still
    // counts (x.datum). A second dot does not fit (x.y.dat), nor does "dat" before the dot
    // (dat.x). DataFile is kept without any extension, and an empty name is not.
    const struct {
        const char* name;
        bool kept;
    } cases[] = {
        {"DATA.dat", true},  {"data.rpt", true},  {"DataFile", true},   {"LIST1.cmb", true}, {"color.lst", true},
        {"x.DAT", true},     {"x.cnt", true},     {"x.Shr", true},      {"x.CAT", true},     {"x.std", true},
        {"x.datum", true},   {"kivrolen", false}, {"prog.exe", false},  {"dat.x", false},    {"x.y.dat", false},
        {"kivrolen.hlp", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installer::IsKeptDataName(c.name), c.kept) << c.name;
    }
}

// Records what the steps show.
class RecordingHost : public installer::CopyStepHost {
public:
    void setProgress(int percent) override { progress.push_back(percent); }
    void setCaption(const std::string& caption) override { captions.push_back(caption); }
    void finish() override { ++finished; }
    // Passes the message on to the platform's own call, so it arrives at the fixture's recorder,
    // where the tests look for it.
    platform::MessageResult tell(const platform::Message& message) override {
        return platform::Tell({}, message);
    }
    void copyFailed() override { ++failed; }

    std::vector<int> progress;
    std::vector<std::string> captions;
    int finished = 0;
    int failed = 0;
};

class CopyStepTest : public ::testing::Test {
protected:
    CopyStepTest() {
        // A copy into a missing directory fails as not written, so the target has to be there
        // before the first step.
        fs::create_directories(world.home("BOOK"));
        installer::ManifestComponent component;
        component.GroupName = "Tools";
        component.ComponentTitle = "My Book";
        component.ProgramFile = "kivrolen";
        component.SpaceNeeded = 1;
        manifest.components.push_back(component);
    }
    // Puts the file on the installation disk and lists it in the manifest under the same name. The
    // component must already be in the manifest.
    void addFile(std::size_t component, const std::string& name, const std::string& bytes) {
        WriteText(world.disk(name), bytes);
        manifest.components[component].SourceFiles.push_back(name);
    }
    installer::CopyPlan plan() { return {manifest, world.disk(), "C:\\BOOK\\"}; }
    // Steps until the host hears of the end, at most `limit` ticks; answers the count.
    int runToEnd(int limit = 100) {
        const installer::CopyPlan copy = plan();
        int ticks = 0;
        // The limit ends the loop when finish never comes, as after a failed copy; the tests that
        // compare the count would then fail instead of hanging.
        while (host.finished == 0 && ticks < limit) {
            installer::CopyStep(copy, state, host);
            ++ticks;
        }
        return ticks;
    }

    InstallerWorld world;
    installer_testing::MessageRecorder recorder;
    installer::Manifest manifest;
    installer::CopyState state;
    RecordingHost host;
};

TEST_F(CopyStepTest, OneFilePerTickThenTheEnd) {
    addFile(0, "kivrolen", "program");
    addFile(0, "KIVROLEN.HL_", Szdd("help", 'P'));
    addFile(0, "README", "read me");
    // A component takes one tick for each file and two more: 3 + 2 = 5.
    EXPECT_EQ(runToEnd(), 5);
    // One, two and three of three files round to 33, 67 and 100; the second 100 comes after the
    // last file.
    EXPECT_EQ(host.progress, (std::vector<int>{33, 67, 100, 100}));
    EXPECT_TRUE(host.captions.empty());
    EXPECT_EQ(host.finished, 1);
    EXPECT_FALSE(state.Busy);
    EXPECT_EQ(ReadText(world.home("BOOK/kivrolen")), "program");
    EXPECT_EQ(ReadText(world.home("BOOK/KIVROLEN.HLP")), "help");
    EXPECT_EQ(ReadText(world.home("BOOK/README")), "read me");
    // The last step registered the program.
    EXPECT_TRUE(fs::exists(world.dataHome() + "/applications/kivrolen-Tools-My_20Book.desktop"));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(CopyStepTest, ComponentsFollowEachOtherWithTheirCaptions) {
    // Both copies are taken while component 0 has no files yet, so "Nothing" stays empty and the
    // later addFile calls alone decide who has what.
    installer::ManifestComponent empty = manifest.components[0];
    empty.ComponentTitle = "Nothing";
    manifest.components.push_back(empty);
    installer::ManifestComponent help = manifest.components[0];
    help.ComponentTitle = "Help";
    help.SubDirectory = "HELP\\";
    manifest.components.push_back(help);
    fs::create_directories(world.home("BOOK/HELP"));
    addFile(0, "a", "a");
    addFile(2, "h", "h");
    // Files plus two ticks for each component: 1 + 2, 0 + 2 and 1 + 2 make 8.
    EXPECT_EQ(runToEnd(), 8);
    // The 10 marks the move to a following component; the first one starts without it. The empty
    // component reports a single 100.
    EXPECT_EQ(host.progress, (std::vector<int>{100, 100, 10, 100, 10, 100, 100}));
    // The first title is missing because a caption is set only on moving to another component.
    EXPECT_EQ(host.captions, (std::vector<std::string>{"Nothing", "Help"}));
    EXPECT_EQ(ReadText(world.home("BOOK/HELP/h")), "h");
}

TEST_F(CopyStepTest, ABusyStepIsNotEntered) {
    addFile(0, "a", "a");
    // Set by hand, as if a tick arrived while another step was still under way. Such a tick must
    // leave the place and the files alone, or a file could be handled twice.
    state.Busy = true;
    installer::CopyStep(plan(), state, host);
    EXPECT_TRUE(host.progress.empty());
    EXPECT_EQ(state.fileIndex, 0);
    EXPECT_FALSE(fs::exists(world.home("BOOK/a")));
}

TEST_F(CopyStepTest, ReinstallingKeepsTheUsersDataAndReplacesPrograms) {
    // DATA.dat and DATA.DAT are two files here, so the test needs a file system that tells
    // capitals apart.
    for (const char* name : {"DATA.dat", "LIST1.cmb", "color.lst", "data.rpt", "DATA.DAT", "kivrolen"}) {
        WriteText(world.home(std::string("BOOK/") + name), std::string("user's ") + name);
    }
    addFile(0, "DATA.dat", "new book");
    addFile(0, "LIST1.cmb", "new list");
    addFile(0, "color.lst", "new colours");
    addFile(0, "data.rpt", "new templates");
    // The name it expands to decides: DATA.DA_ becomes DATA.DAT, which the user already has, so it
    // is not copied.
    addFile(0, "DATA.DA_", Szdd("compressed book", 'T'));
    addFile(0, "kivrolen", "new program");
    // Its extension is one of the kept ones, but there is no such file in place yet, so it is
    // installed.
    addFile(0, "NEW.LST", "a new list");
    runToEnd();
    for (const char* name : {"DATA.dat", "LIST1.cmb", "color.lst", "data.rpt", "DATA.DAT"}) {
        EXPECT_EQ(ReadText(world.home(std::string("BOOK/") + name)), std::string("user's ") + name);
    }
    EXPECT_EQ(ReadText(world.home("BOOK/kivrolen")), "new program");
    EXPECT_EQ(ReadText(world.home("BOOK/NEW.LST")), "a new list");
    EXPECT_FALSE(fs::exists(world.home("BOOK/DATA.DA_")));
}

TEST_F(CopyStepTest, TheProgramFileLandsExecutableWhateverTheModeOfItsSource) {
    addFile(0, "kivrolen", "program");
    addFile(0, "README", "text");
    // Neither source is executable. The manifest names kivrolen as the program file, which gives
    // it 0755, while README keeps its 0600.
    chmod(world.disk("kivrolen").c_str(), 0600);
    chmod(world.disk("README").c_str(), 0600);
    runToEnd();
    struct stat status {};
    ASSERT_EQ(stat(world.home("BOOK/kivrolen").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
    ASSERT_EQ(stat(world.home("BOOK/README").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(CopyStepTest, AnUnreadableDataFileIsStillTheUsers) {
    WriteText(world.home("BOOK/DATA.dat"), "user's book");
    // With no permissions the file cannot be opened, so its being there must be enough to keep it.
    chmod(world.home("BOOK/DATA.dat").c_str(), 0);
    addFile(0, "DATA.dat", "new book");
    runToEnd();
    // Gives the right to read back, or the check below could not see the content.
    chmod(world.home("BOOK/DATA.dat").c_str(), 0600);
    EXPECT_EQ(ReadText(world.home("BOOK/DATA.dat")), "user's book");
}

TEST_F(CopyStepTest, FilesFromDiskFoldersLandInTheComponentDirectory) {
    fs::create_directories(world.disk("DISK1"));
    WriteText(world.disk("DISK1/PROG.EX_"), Szdd("prog", 'E'));
    // Not done with addFile, because the manifest writes the folder with a backslash while the
    // file itself was created with a slash. The folder only says where to read; it is not repeated
    // in the target.
    manifest.components[0].SourceFiles.push_back("DISK1\\PROG.EX_");
    runToEnd();
    EXPECT_EQ(ReadText(world.home("BOOK/PROG.EXE")), "prog");
}

// A target that does not take a file (here a full disk) ends the copying there, with
// the user told and nothing registered.
TEST_F(CopyStepTest, ATargetThatDoesNotTakeAFileStopsThereAndRegistersNothing) {
    addFile(0, "kivrolen", "program");
    addFile(0, "README", "read me");
    {
        testing_support::FullDisk full;
        // A single step instead of runToEnd: after a failure finish is not called, and the loop
        // would go on to its limit.
        installer::CopyStep(plan(), state, host);
    }
    EXPECT_EQ(host.failed, 1);
    EXPECT_EQ(host.finished, 0);
    EXPECT_TRUE(host.progress.empty());
    // The failing step has to clear the mark as well, or no later step could be entered.
    EXPECT_FALSE(state.Busy);
    ASSERT_EQ(recorder.messages.size(), 1u);
    // The message gives the directory as the user knows it, then the real path of the file with
    // the system's reason.
    EXPECT_EQ(recorder.messages[0].text, "Cannot copy the files to the directory C:\\BOOK\\!\r" +
                                             world.home("BOOK/kivrolen") + " could not be written: File too large");
    // The entry's name is made of program file, group and title, with the blank of "My Book"
    // written as _20.
    EXPECT_FALSE(fs::exists(world.dataHome() + "/applications/kivrolen-Tools-My_20Book.desktop"));
}

TEST_F(CopyStepTest, FilesThatCannotBeCopiedAreSkippedSilently) {
    // Replaces the list with names that have no file on the disk; addFile then adds the third.
    manifest.components[0].SourceFiles = {"missing", "also-missing"};
    addFile(0, "there", "there");
    EXPECT_EQ(runToEnd(), 5);
    // The skipped files count as done, so the progress is the same as for three copied ones.
    EXPECT_EQ(host.progress, (std::vector<int>{33, 67, 100, 100}));
    EXPECT_EQ(ReadText(world.home("BOOK/there")), "there");
    EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
