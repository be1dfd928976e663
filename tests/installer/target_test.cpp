/*
 * Checks what happens to a typed target before copying starts. A missing last backslash is added,
 * then the drive letter, the free space and the directory name are tested in that order, and only
 * after that are directories made. The order shows in which message a target with several faults
 * gets. Drives are folders of a temporary world, so a directory made on a drive can be looked up
 * on the host, and the recorder both answers the questions and keeps the boxes for comparison.
 */
#include "installer/target.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/drives.h"
#include "installer/manifest.h"
#include "tests/installer/installer_test_support.h"

namespace {

using installer::TargetCheck;
using installer_testing::InstallerWorld;
using installer_testing::MessageRecorder;
namespace fs = std::filesystem;

// Passes every check on drive C: with its defaults; tests vary the space needed or the
// subdirectory to reach one particular branch.
installer::Manifest OneComponent(int32_t space = 1, const std::string& subDirectory = {}) {
    installer::Manifest manifest;
    installer::ManifestComponent component;
    component.GroupName = "Tools";
    component.ComponentTitle = "My Book";
    component.SubDirectory = subDirectory;
    component.ProgramFile = "kivrolen";
    component.SpaceNeeded = space;
    manifest.components.push_back(component);
    return manifest;
}

TEST(TargetTextTest, AddsTheMissingBackslash) {
    EXPECT_EQ(installer::TargetText("C:\\MYDIR"), "C:\\MYDIR\\");
    EXPECT_EQ(installer::TargetText("C:\\MYDIR\\"), "C:\\MYDIR\\");
    // Empty input still gets its backslash, so later checks see "\" and not an empty string.
    EXPECT_EQ(installer::TargetText(""), "\\");
}

TEST(DirectoryNameTest, Rules) {
    const struct {
        const char* path;
        bool valid;
    } cases[] = {
        {"C:\\MYDIR\\", true},
        {"c:\\a\\b\\c\\", true},
        {"C:\\", true},
        {"C:\\12345678\\", true},
        {"C:\\LONGDIRNAME\\", false},
        {"C:\\MY DIR\\", false},
        {"C:\\A.B\\C.D\\", true},
        {"C:\\ABCDE.FGH\\", false},  // the dot counts
        {"1:\\A\\", false},
        {"CC\\", false},
        {"C:", false},
        {"C:MYDIR\\", false},  // relative to a drive's current directory
        {"C:\\A+B\\", false},
        {"C:\\A,B\\", false},
        {"C:\\A;B\\", false},
        {"C:\\A<B\\", false},
        {"C:\\A=B\\", false},
        {"C:\\A>B\\", false},
        {"C:\\A[B\\", false},
        {"C:\\A]B\\", false},
        {"C:\\A|B\\", false},
        {"C:\\A\"B\\", false},
        {"C:\\A/B\\", false},
        {"C:\\..\\", false},  // out of the drive's root
        {"C:\\A\\..\\..\\ETC\\", false},
        {"C:\\.\\", false},
        {"C:\\A\\..", false},
        {"C:\\A..B\\", true},
        {"C:\\\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\\", true},  // 8 characters, 16 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installer::IsValidDirectoryName(c.path), c.valid) << c.path;
    }
}

TEST(DrivesTest, LettersStandForFolders) {
    InstallerWorld world;
    world.addDrive('d', "disk-d");
    // Drives are numbered from 1 for A:, so 3 is C: and 4 is D:. C: is the home folder itself and
    // needs no link.
    EXPECT_EQ(installer::DriveRoot(3), world.home());
    EXPECT_EQ(installer::DriveRoot(4), world.dataHome() + "/kivrolen/dosdevices/d:");
    // A letter whose entry is no directory is no drive.
    installer_testing::WriteText(world.dataHome() + "/kivrolen/dosdevices/e:", "");
    EXPECT_FALSE(installer::DriveRoot(5));
    EXPECT_EQ(installer::FreeSpace(5), -1);
    EXPECT_GT(installer::FreeSpace(3), 0);
    EXPECT_EQ(installer::HostPath("c:\\A\\B\\"), world.home() + "/A/B/");
    // The path keeps the link d: and does not resolve it to disk-d; the letter is lowered to match
    // the link's name.
    EXPECT_EQ(installer::HostPath("D:\\x"), world.dataHome() + "/kivrolen/dosdevices/d:/x");
    EXPECT_FALSE(installer::HostPath("E:\\x"));
    EXPECT_FALSE(installer::HostPath("\\x"));
}

class ValidateTargetTest : public ::testing::Test {
protected:
    // Goes through TargetText first, so the tests may leave out the last backslash just as a user
    // may.
    TargetCheck validate(const std::string& edit, const installer::Manifest& manifest) {
        return installer::ValidateTarget(installer::TargetText(edit), manifest, recorder.sink());
    }
    void expectOnlyMessage(const std::string& text, const std::string& caption) {
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps the lines
        // below from indexing an empty list.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text, text);
        EXPECT_EQ(recorder.messages[0].caption, caption);
        EXPECT_EQ(recorder.messages[0].icon, platform::MessageIcon::Stop);
        EXPECT_EQ(recorder.sunk, 1u);
        EXPECT_EQ(recorder.sounds, std::vector<installer::Sound>{installer::Sound::Stop});
    }

    InstallerWorld world;
    MessageRecorder recorder;
};

TEST_F(ValidateTargetTest, FloppyAndNonLetterDrivesAreRefused) {
    // '1' and '@' come before 'A' in ASCII and are refused along with both floppy letters. '['
    // comes right after 'Z' and so gets the space message in the next test instead.
    for (const char* target : {"A:\\BOOK", "b:\\BOOK", "1:\\BOOK", "@:\\BOOK"}) {
        recorder.clear();
        // clear() empties the messages and the sink count but not the sounds, and
        // expectOnlyMessage compares the whole list of sounds.
        recorder.sounds.clear();
        EXPECT_EQ(validate(target, OneComponent()), TargetCheck::Invalid) << target;
        expectOnlyMessage("Invalid disk drive letter!", "INFO");
    }
}

TEST_F(ValidateTargetTest, AMissingDriveHasNoSpace) {
    // An empty target is "\", whose first character lies beyond the letters.
    for (const char* target : {"D:\\BOOK", "Z:\\BOOK", "[:\\BOOK", ""}) {
        recorder.clear();
        recorder.sounds.clear();
        EXPECT_EQ(validate(target, OneComponent()), TargetCheck::Invalid) << target;
        // The space at the end belongs to the text, which is compared exactly.
        expectOnlyMessage("Not enough space on the hard disk! ", "ERROR");
    }
    // A manifest that needs less than nothing passes the space check of a missing drive.
    EXPECT_EQ(validate("D:\\BOOK", OneComponent(-2)), TargetCheck::Invalid);
    // FreeSpace gives -1 for a missing drive. That is less than the 1 needed in the loop above,
    // but not less than -2, so the check passes and the failure comes only when the directory is
    // made.
    EXPECT_EQ(recorder.messages.back().text, "Could not create the directory!");
}

TEST_F(ValidateTargetTest, BadNamesAreRefusedBeforeAnythingIsMade) {
    for (const char* target : {"C:\\MY DIR\\", "C:\\LONGDIRNAME\\"}) {
        recorder.clear();
        recorder.sounds.clear();
        EXPECT_EQ(validate(target, OneComponent()), TargetCheck::Invalid);
        expectOnlyMessage("Invalid directory name! Please use the following format: C:\\MYDIR\\", "ERROR");
    }
    // A directory made before the name check would be left here after the refusal.
    EXPECT_FALSE(fs::exists(world.home("MY DIR")));
    EXPECT_FALSE(fs::exists(world.home("LONGDIRNAME")));
}

TEST_F(ValidateTargetTest, ANewTargetIsMadeLevelByLevel) {
    world.addDrive('d', "disk-d");
    EXPECT_EQ(validate("D:\\A\\B\\C\\", OneComponent()), TargetCheck::Valid);
    // Looks at the folder behind the link, not through the drive's path, which proves that the
    // levels were made on drive D:.
    EXPECT_TRUE(fs::is_directory(world.outside("disk-d/A/B/C")));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ValidateTargetTest, AComponentSubdirectoryIsMadeEvenForOneComponent) {
    EXPECT_EQ(validate("C:\\BOOK", OneComponent(1, "BIN\\X\\")), TargetCheck::Valid);
    EXPECT_TRUE(fs::is_directory(world.home("BOOK/BIN/X")));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ValidateTargetTest, SeveralComponentsAskAboutTheTargetTheyShare) {
    installer::Manifest manifest = OneComponent();
    manifest.components.push_back(OneComponent(0, "HELP\\").components[0]);
    // Without a scripted answer the recorder presses Cancel in a box with two buttons, and the
    // result would be Stay.
    recorder.answers = {platform::MessageResult::Ok};
    EXPECT_EQ(validate("C:\\BOOK", manifest), TargetCheck::Valid);
    EXPECT_TRUE(fs::is_directory(world.home("BOOK/HELP")));
    // The first component's directory is the target itself, which now exists.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].caption, "INFO");
}

TEST_F(ValidateTargetTest, AnExistingTargetIsQuestioned) {
    fs::create_directories(world.home("BOOK"));
    // Answers are used up from the front: Ok serves the first call and lets it go on, Cancel
    // serves the second and yields Stay, which differs from Invalid in that the user may try
    // another target.
    recorder.answers = {platform::MessageResult::Ok, platform::MessageResult::Cancel};
    EXPECT_EQ(validate("C:\\BOOK", OneComponent()), TargetCheck::Valid);
    EXPECT_EQ(validate("C:\\BOOK\\", OneComponent()), TargetCheck::Stay);
    ASSERT_EQ(recorder.messages.size(), 2u);
    for (const platform::Message& message : recorder.messages) {
        EXPECT_EQ(message.text,
                  "Directory that you have specified already exists.\rPress CANCEL button to specify the different "
                  "directory.\rPress OK button to continue installation (your data WILL NOT BE overwritten).");
        EXPECT_EQ(message.caption, "INFO");
        EXPECT_EQ(message.icon, platform::MessageIcon::Information);
        EXPECT_EQ(message.buttons, platform::MessageButtons::OkCancel);
    }
    EXPECT_EQ(recorder.sunk, 2u);
    // The question makes no beep of its own, unlike the refusals, which sound Stop.
    EXPECT_TRUE(recorder.sounds.empty());
}

TEST_F(ValidateTargetTest, ATargetThatCannotBeMadeIsRefused) {
    // A file stands where a directory level should be.
    installer_testing::WriteText(world.home("BOOK"), "not a directory");
    // BOOK is a plain file, so SUB cannot be made below it, although the drive, the space and both
    // names pass their checks.
    EXPECT_EQ(validate("C:\\BOOK\\SUB", OneComponent()), TargetCheck::Invalid);
    expectOnlyMessage("Could not create the directory!", "ERROR");
}

}  // namespace
