/*
 * Feeds hand-written manifests to the installer's parser and checks what it reads and what it
 * refuses. Most texts are built from Head and Component, which give a valid manifest, with one
 * part then changed to show one rule. A refused text yields no manifest at all, not a partly
 * filled one. The last two tests go through ReadManifest and a real file, where a refusal becomes
 * the status Damaged and an absent file Missing.
 */
#include "installer/manifest.h"

#include <gtest/gtest.h>

#include "platform/stream.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/side_file_outcomes.h"
#include "tests/support/temp_dir.h"

namespace {

using installer::Manifest;
using installer::ParseManifest;
using installer_testing::MessageRecorder;

// Copies by iterator and not as a C string, so a NUL inside the text reaches the parser.
std::optional<Manifest> Parse(const std::string& text) {
    platform::InStream in(std::vector<uint8_t>(text.begin(), text.end()));
    return ParseManifest(in);
}

// A component's header lines and its files, CR LF ended.
std::string Component(const std::string& group, const std::string& title, const std::string& sub,
                      const std::string& program, const std::string& space, const std::vector<std::string>& files) {
    std::string text = group + "\r\n" + title + "\r\n" + sub + "\r\n" + program + "\r\n" + space + "\r\n";
    for (const std::string& file : files) text += file + "\r\n";
    return text;
}

// The two lines before the first component: a heading, which may be any text such as "x", and the
// default target directory.
const std::string Head = "Kivrolen 2.0 distribution\r\nC:\\KIVROLEN\\\r\n";

TEST(ManifestTest, ReadsTargetComponentsAndTheirFiles) {
    // Blanks before the number and words after it are allowed in the space line, so "  120000
    // bytes" gives 120000. A marker counts anywhere in its line: "-->> next" starts another
    // component, and "<<" ends the manifest.
    const auto manifest =
        Parse(Head + Component("Tools", "My Book", "", "kivrolen", "  120000 bytes", {"KIVROLEN.EX_", "DATA.DA_"}) +
              "-->> next\r\n" + Component("Tools", "Help", "HELP\\", "view\\help", "0", {}) + "<<\r\n");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->DefaultTarget, "C:\\KIVROLEN\\");
    ASSERT_EQ(manifest->components.size(), 2u);
    const installer::ManifestComponent& first = manifest->components[0];
    EXPECT_EQ(first.GroupName, "Tools");
    EXPECT_EQ(first.ComponentTitle, "My Book");
    EXPECT_EQ(first.SubDirectory, "");
    EXPECT_EQ(first.ProgramFile, "kivrolen");
    EXPECT_EQ(first.SpaceNeeded, 120000);
    EXPECT_EQ(first.SourceFiles, (std::vector<std::string>{"KIVROLEN.EX_", "DATA.DA_"}));
    // Only the first component's space must not be 0.
    EXPECT_EQ(manifest->components[1].SpaceNeeded, 0);
    EXPECT_EQ(manifest->components[1].SubDirectory, "HELP\\");
    EXPECT_TRUE(manifest->components[1].SourceFiles.empty());
}

TEST(ManifestTest, MarkersAndLineEnds) {
    // ">>" is looked for before "<<"; the end of the file ends the manifest too; bare
    // line feeds and a last line without an end are read alike.
    auto manifest = Parse(Head + Component("G", "T", "", "p", "1", {"a"}) + "<<>>\r\n" +
                          Component("H", "U", "", "q", "-5", {"b"}));
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->components.size(), 2u);
    EXPECT_EQ(manifest->components[1].SpaceNeeded, -5);
    EXPECT_EQ(manifest->components[1].SourceFiles, std::vector<std::string>{"b"});

    // The empty fifth line is the subdirectory. It has to be present even when there is none,
    // since header lines are known by their position.
    manifest = Parse("x\nC:\\\nG\nT\n\np\n7\nfile");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->components[0].SourceFiles, std::vector<std::string>{"file"});
}

TEST(ManifestTest, ReadingStopsAfterTheEighthComponent) {
    std::string text = Head;
    // Nine components are written, G0 to G8, and G7 is the last one kept. The text also ends in
    // ">>" with nothing after it, which would be refused if reading went on that far.
    for (int i = 0; i < 9; ++i) text += Component("G" + std::to_string(i), "T", "", "p", "1", {"f"}) + ">>\r\n";
    const auto manifest = Parse(text);
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->components.size(), 8u);
    EXPECT_EQ(manifest->components[7].GroupName, "G7");
}

TEST(ManifestTest, OlderTextsAreReadAsWindows1252) {
    const auto manifest = Parse(Head + Component("Caf\xE9", "T", "", "p", "1", {}) + "<<\r\n");
    ASSERT_TRUE(manifest);
    // The single byte E9 becomes C3 A9, so names are UTF-8 from here on.
    EXPECT_EQ(manifest->components[0].GroupName, "Caf\xC3\xA9");
}

TEST(ManifestTest, DamagedManifestsAreRefused) {
    const std::string ok = Component("G", "T", "", "p", "1", {"f"});
    // Long enough to be refused as a line, whatever field it belongs to.
    const std::string longName(256, 'n');
    std::string tooManyFiles = Component("G", "T", "", "p", "1", {});
    // f0 to f25 make 26 names, all of them valid, so their number alone causes the refusal.
    for (int i = 0; i < 26; ++i) tooManyFiles += "f" + std::to_string(i) + "\r\n";
    // Each row breaks one rule in a text that is otherwise well formed. The space 2147483648 is
    // one more than a signed 32-bit number holds. The NUL case gives its length of 3, because the
    // string would otherwise end after "a". The path cases matter because these names are joined
    // to the source and target directories: a drive, a leading backslash or a ".." part could lead
    // out of them.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"no component", Head},
        {"header cut short", Head + "G\r\nT\r\n\r\np\r\n"},
        {"first component needs 0 bytes", Head + Component("G", "T", "", "p", "0", {})},
        {"space is no number", Head + Component("G", "T", "", "p", "lots", {})},
        {"space beyond 32 bits", Head + Component("G", "T", "", "p", "2147483648", {})},
        {"nothing after >>", Head + ok + ">>\r\n"},
        {"line of 256 characters", Head + Component("G", "T", "", "p", "1", {longName})},
        {"default target of 82 characters", "x\r\n" + std::string(82, 'C') + "\r\n" + ok},
        {"group name of 31 characters", Head + Component(std::string(31, 'g'), "T", "", "p", "1", {})},
        {"title of 81 characters", Head + Component("G", std::string(81, 't'), "", "p", "1", {})},
        {"26 source files", Head + tooManyFiles},
        {"control character in a title", Head + Component("G", "T\x01", "", "p", "1", {})},
        {"NUL in a file name", Head + Component("G", "T", "", "p", "1", {std::string("a\0b", 3)})},
        {"empty file name", Head + Component("G", "T", "", "p", "1", {""})},
        {"file name with ..", Head + Component("G", "T", "", "p", "1", {"..\\..\\.bashrc"})},
        {"absolute file name", Head + Component("G", "T", "", "p", "1", {"\\etc\\passwd"})},
        {"file name with a drive", Head + Component("G", "T", "", "p", "1", {"C:AUTOEXEC.BAT"})},
        {"file name with /", Head + Component("G", "T", "", "p", "1", {"../x"})},
        {"subdirectory without final backslash", Head + Component("G", "T", "BIN", "p", "1", {})},
        {"subdirectory leaving the target", Head + Component("G", "T", "..\\", "p", "1", {})},
        {"absolute subdirectory", Head + Component("G", "T", "\\BIN\\", "p", "1", {})},
        {"empty program file", Head + Component("G", "T", "", "", "1", {})},
        {"program file leaving its directory", Head + Component("G", "T", "", "..\\p", "1", {})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Parse(c.text)) << c.what;
    }
}

// The second argument tells whether the path is a directory, which must end in a backslash, or a
// file, which must not: "BIN" fails as the first and "f\" as the second. Parts between backslashes
// may not be empty, so "A\\B\" with a doubled separator is refused. "..." is an ordinary name; "."
// and ".." are not.
TEST(ManifestTest, SafeRelativePaths) {
    const struct {
        const char* path;
        bool trailing;
        bool safe;
    } cases[] = {
        {"BIN\\", true, true},        {"A\\B\\", true, true},     {"BIN", true, false},
        {"\\", true, false},          {"A\\\\B\\", true, false},  {".\\", true, false},
        {"file.exe", false, true},    {"DISK1\\f", false, true},  {"f\\", false, false},
        {"...", false, true},         {"..", false, false},       {"a/b", false, false},
        {"C:f", false, false},        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installer::IsSafeRelativePath(c.path, c.trailing), c.safe) << c.path;
    }
}

TEST(ManifestTest, ReadManifestReportsAMissingOrDamagedFileAndShowsNothing) {
    testing_support::TempDir dir;
    // In place before the first read, so a box or beep raised by ReadManifest would be caught.
    MessageRecorder recorder;
    // The directory is still empty at this point.
    EXPECT_EQ(installer::ReadManifest(dir.path()).outcome.status, platform::FileStatus::Missing);
    // The text is readable, but a first component that needs 0 bytes makes it Damaged.
    installer_testing::WriteText(dir.file("FILES.DAT"), Head + Component("G", "T", "", "p", "0", {}));
    EXPECT_EQ(installer::ReadManifest(dir.path()).outcome.status, platform::FileStatus::Damaged);

    installer_testing::WriteText(dir.file("FILES.DAT"), Head + Component("G", "T", "", "p", "9", {"f"}));
    const platform::FileReading<Manifest> read = installer::ReadManifest(dir.path());
    ASSERT_EQ(read.outcome.status, platform::FileStatus::Read);
    EXPECT_EQ(read.value.DefaultTarget, "C:\\KIVROLEN\\");
    // Holds for all three reads above: ReadManifest hands back the outcome and leaves telling the
    // user to its caller.
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(recorder.sounds.empty());
}

TEST(ManifestTest, EveryWayTheFileIsFoundHasItsOutcomeAndEachFailureItsBox) {
    // The reader below is given ".", so the temporary folder has to be the working directory.
    testing_support::TempWorkDir dir;
    const std::string whole = Head + Component("G", "T", "", "p", "9", {"f"});
    // Differs from the good text in the space alone, 0 in place of 9.
    const std::string damaged = Head + Component("G", "T", "", "p", "0", {});
    // The helper gets the file's name, the function that reads it, good and damaged contents, and
    // the box that belongs to a failure.
    testing_support::ExpectReadOutcomes(
        {installer::ManifestFileName, [] { return installer::ReadManifest(".").outcome; },
         testing_support::Bytes(whole.begin(), whole.end()), testing_support::Bytes(damaged.begin(), damaged.end()),
         platform::Message{"Corrupted or missing file!", "ERROR", platform::MessageIcon::Stop}});
}

}  // namespace
