/*
 * Checks how a manifest turns into entries of the desktop menu: a directory file and a menu file
 * for a group, and a desktop entry for a component. The fixture points HOME and the XDG folders
 * into a fresh temporary tree, so the tests read back real files from there while a recorder
 * catches boxes and beeps. The failure tests put a plain file where a folder must be, which breaks
 * the registration at a chosen step.
 */
#include "installer/program_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/manifest.h"
#include "tests/installer/installer_test_support.h"

namespace {

using installer_testing::InstallerWorld;
using installer_testing::ReadText;
namespace fs = std::filesystem;

installer::ManifestComponent Component(const std::string& group, const std::string& title,
                                       const std::string& subDirectory, const std::string& program) {
    installer::ManifestComponent component;
    component.GroupName = group;
    component.ComponentTitle = title;
    component.SubDirectory = subDirectory;
    component.ProgramFile = program;
    component.SpaceNeeded = 1;
    return component;
}

// Two layers of escaping meet here. Quoting puts a backslash before a quote, backquote, dollar or
// backslash, and the string rule of desktop entries then doubles each backslash. So $ grows to \$
// and then \\$, and one backslash ends up as four. A percent sign would start a field code, so it
// is doubled instead.
TEST(DesktopExecTest, QuotesAsTheDesktopEntryRulesAsk) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/home/u/BOOK/kivrolen", "\"/home/u/BOOK/kivrolen\""},
        {"/home/u/MY BOOK/prog", "\"/home/u/MY BOOK/prog\""},
        {"/a/\"q\"", "\"/a/\\\\\"q\\\\\"\""},
        {"/a/$HOME`x`", "\"/a/\\\\$HOME\\\\`x\\\\`\""},
        {"/a/back\\slash", "\"/a/back\\\\\\\\slash\""},
        {"/a/100%", "\"/a/100%%\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installer::DesktopExec(c.program), c.exec) << c.program;
    }
}

class RegistrationTest : public ::testing::Test {
protected:
    InstallerWorld world;
    installer_testing::MessageRecorder recorder;
};

TEST_F(RegistrationTest, WritesGroupMenuAndItem) {
    installer::Manifest manifest;
    manifest.components.push_back(Component("Tools", "My Book", "", "prog.exe"));
    ASSERT_TRUE(installer::RegisterWithProgramManager(manifest, "C:\\BOOK\\", recorder.sink()));
    EXPECT_EQ(ReadText(world.dataHome() + "/desktop-directories/kivrolen-Tools.directory"),
              "[Desktop Entry]\nType=Directory\nName=Tools\n");
    const std::string menu = ReadText(world.configHome() + "/menus/applications-merged/kivrolen-Tools.menu");
    // rfind with position 0 matches only at the very start, so this asks for a prefix.
    EXPECT_EQ(menu.rfind("<Menu>\n", 0), 0u);
    EXPECT_NE(menu.find("<Name>Applications</Name>"), std::string::npos);
    EXPECT_NE(menu.find("<Name>Tools</Name>"), std::string::npos);
    // The menu names the directory file without its path and picks its items by category, so these
    // two strings must agree with the file name above and the Categories line below.
    EXPECT_NE(menu.find("<Directory>kivrolen-Tools.directory</Directory>"), std::string::npos);
    EXPECT_NE(menu.find("<Category>X-Kivrolen-Tools</Category>"), std::string::npos);
    // The space (hex 20) becomes _20 in the file name only; the Name line keeps the title as
    // given.
    EXPECT_EQ(ReadText(world.dataHome() + "/applications/kivrolen-Tools-My_20Book.desktop"),
              "[Desktop Entry]\nType=Application\nName=My Book\nExec=\"" + world.home("BOOK/prog.exe") +
                  "\"\nPath=" + world.home("BOOK") + "\nTerminal=false\nCategories=X-Kivrolen-Tools;\n");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(RegistrationTest, EveryComponentGetsItsGroupAndItem) {
    installer::Manifest manifest;
    manifest.components.push_back(Component("Tools", "My Book", "", "kivrolen"));
    manifest.components.push_back(Component("A&B <x>", "Help \\ Me", "HELP\\", "bin\\view"));
    ASSERT_TRUE(installer::RegisterWithProgramManager(manifest, "C:\\BOOK\\", recorder.sink()));
    // Characters unfit for the file name are written as an underscore and their hex code: & is 26,
    // the space 20, < is 3C and > is 3E.
    const std::string group = "A_26B_20_3Cx_3E";
    EXPECT_NE(ReadText(world.configHome() + "/menus/applications-merged/kivrolen-" + group + ".menu")
                  .find("<Name>A&amp;B &lt;x&gt;</Name>"),
              std::string::npos);
    const std::string item =
        ReadText(world.dataHome() + "/applications/kivrolen-" + group + "-Help_20_5C_20Me.desktop");
    EXPECT_NE(item.find("\nName=Help \\\\ Me\n"), std::string::npos);
    EXPECT_NE(item.find("\nExec=\"" + world.home("BOOK/HELP/bin/view") + "\"\n"), std::string::npos);
    // Path is the folder that holds the program, so the bin part of bin\view belongs to it as well
    // as HELP.
    EXPECT_NE(item.find("\nPath=" + world.home("BOOK/HELP/bin") + "\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(world.dataHome() + "/applications/kivrolen-Tools-My_20Book.desktop"));
}

TEST_F(RegistrationTest, AMenuThatCannotBeWrittenIsToldOnce) {
    // A file where the data folder should be.
    fs::remove_all(world.dataHome());
    installer_testing::WriteText(world.dataHome(), "");
    installer::Manifest manifest;
    manifest.components.push_back(Component("Tools", "My Book", "", "kivrolen"));
    // A second component of the same group, so that a box for each failing item would show up as
    // two messages.
    manifest.components.push_back(Component("Tools", "Help", "", "help"));
    EXPECT_FALSE(installer::RegisterWithProgramManager(manifest, "C:\\BOOK\\", recorder.sink()));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "Could not install the application into the Program Manager! Try to do it manually (File/New in "
              "Program Manager).\r" + world.dataHome() +
                  "/desktop-directories/kivrolen-Tools.directory could not be written: Not a directory");
    EXPECT_EQ(recorder.messages[0].caption, "WARNING");
    EXPECT_EQ(recorder.messages[0].icon, platform::MessageIcon::Information);
    // The sink records into the same list as the ordinary boxes, so one message and one sunk prove
    // together that the box came through the sink.
    EXPECT_EQ(recorder.sunk, 1u);
    EXPECT_EQ(recorder.sounds, std::vector<installer::Sound>{installer::Sound::Information});
}

// The group's directory file is written, then the menu cannot be: the directory file
// goes again, so that no half registration stays behind.
TEST_F(RegistrationTest, AFailedRegistrationLeavesNoneOfItsFiles) {
    fs::remove_all(world.configHome());
    installer_testing::WriteText(world.configHome(), "");
    installer::Manifest manifest;
    manifest.components.push_back(Component("Tools", "My Book", "", "kivrolen"));
    EXPECT_FALSE(installer::RegisterWithProgramManager(manifest, "C:\\BOOK\\", recorder.sink()));
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(fs::is_empty(world.dataHome() + "/desktop-directories"));
    // The emptied desktop-directories folder may stay, but an applications folder made before the
    // menu was written would fail here.
    EXPECT_FALSE(fs::exists(world.dataHome() + "/applications"));
}

}  // namespace
