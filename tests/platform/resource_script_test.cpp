/*
 * Feeds short scripts to the resource script parser and compares the dialogs, controls and
 * accelerator tables it returns, or the exact text of its error. Nearly every script goes through
 * Parse, which supplies the name t.rc for messages, KnownClass to judge control classes, and a
 * reader over the in-memory map in Files that answers #include. A good parse fills script; a
 * failed one leaves it empty and sets error to file:line: detail, with the template's name after
 * the line where one is open. Expected line numbers count the newlines inside the string literals,
 * so a line added to a script shifts the numbers below it.
 */
#include "platform/resource_script.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using platform::ParseResourceScript;
using platform::ParseResult;

// Raises only the ASCII letters a to z and leaves other bytes alone, so the result does not depend
// on the locale. Works on its own copy of the argument.
std::string FoldCase(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Handed to the parser as its test for the class of a CONTROL. Both sides are folded, so
// "borshade" matches "BorShade"; names outside the list, such as "GADGET" and "FANCY", drive the
// unknown class errors below.
bool KnownClass(const std::string& name) {
    static const char* const classes[] = {"BorBtn", "BorShade", "BorRadio", "BorCheck", "EDIT",
                                          "COMBOBOX", "LISTBOX", "STATIC", "BUTTON"};
    for (const char* c : classes) {
        if (FoldCase(c) == FoldCase(name)) return true;
    }
    return false;
}

// Scripts served to #include by name.
struct Files {
    std::map<std::string, std::string> texts;

    // The function returned holds a pointer to this object, so the Files must outlive it. Parse
    // keeps to that: its argument, even the default one, lives until the call has returned.
    platform::IncludeReader reader() const {
        return [this](const std::string& name) -> std::optional<std::string> {
            auto it = texts.find(name);
            // An unknown name yields nullopt rather than an empty text, because an empty text
            // would stand for a file that exists and has no content. The "cannot read" errors rest
            // on this difference.
            if (it == texts.end()) return std::nullopt;
            return it->second;
        };
    }
};

// With no files given the map is empty, so an #include finds nothing to read. The reader is still
// there; the case of no reader at all needs a direct call to ParseResourceScript.
ParseResult Parse(const std::string& text, const Files& files = {}) {
    return ParseResourceScript(text, "t.rc", KnownClass, files.reader());
}

TEST(ResourceScript, FullDialogParsesIntoItsTemplate) {
    const std::string text =
        "// the book\n"                                                      // 1
        "/* options may come\n   in any order */\n"                          // 2-3
        "BOOK_DLG DIALOG 6, -2, 0x140, 180\n"                                // 4
        "FONT 10, \"Times New Roman\"\n"                                     // 5
        "CAPTION \"Kivrolen\"\n"                                             // 6
        "STYLE WS_CHILD | WS_VISIBLE | DS_MODALFRAME\n"                      // 7
        "CLASS \"BorDlg\"\n"                                                 // 8
        "BEGIN\n"                                                            // 9
        "    CONTROL \"&Name\", 110, \"EDIT\", ES_AUTOHSCROLL | WS_VISIBLE | WS_TABSTOP, 10, 20, 100, 12, LIMIT 30\n"
        "    CONTROL \"\", -1, \"BorShade\", 0, 0, 0, 320, 2   // frame\n"  // 11
        "    CONTROL \"\", -1, \"borshade\", BSS_HDIP, 0, 40, 320, 2\n"      // 12
        "    CONTROL \"OK\", 1, \"BorBtn\", BS_DEFPUSHBUTTON | NOT WS_VISIBLE | WS_GROUP, -5, 150, 37, 25\n"
        "END\n";                                                             // 14
    ParseResult r = Parse(text);
    ASSERT_TRUE(r.script) << r.error;
    EXPECT_EQ(r.error, "");
    const platform::DialogTemplate* d = r.script->dialog("BOOK_DLG");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "BOOK_DLG");
    EXPECT_EQ(d->line, 4);
    EXPECT_EQ(d->x, 6);
    EXPECT_EQ(d->y, -2);
    // Written as 0x140 in the script, which is 1 * 256 + 4 * 16 = 320.
    EXPECT_EQ(d->width, 320);
    EXPECT_EQ(d->height, 180);
    // In the dialog's own STYLE, WS_VISIBLE stays in the set like any other name; in a control it
    // becomes the visible flag instead, as the edit field below shows.
    EXPECT_EQ(d->styles, (std::set<std::string>{"WS_CHILD", "WS_VISIBLE", "DS_MODALFRAME"}));
    EXPECT_EQ(d->className, "BorDlg");
    EXPECT_EQ(d->caption, "Kivrolen");
    EXPECT_EQ(d->fontSize, 10);
    EXPECT_EQ(d->fontName, "Times New Roman");
    ASSERT_EQ(d->controls.size(), 4u);

    const platform::ControlTemplate& edit = d->controls[0];
    EXPECT_EQ(edit.text, "&Name");
    EXPECT_EQ(edit.id, 110);
    EXPECT_EQ(edit.className, "EDIT");
    // WS_VISIBLE was written for this control but is missing here on purpose: it is taken out of
    // the set and reported by visible alone.
    EXPECT_EQ(edit.styles, (std::set<std::string>{"ES_AUTOHSCROLL", "WS_TABSTOP"}));
    EXPECT_TRUE(edit.visible);
    EXPECT_EQ(edit.x, 10);
    EXPECT_EQ(edit.y, 20);
    EXPECT_EQ(edit.width, 100);
    EXPECT_EQ(edit.height, 12);
    EXPECT_EQ(edit.textLimit, 30);
    EXPECT_EQ(edit.line, 10);

    // A style written as 0 means no styles and adds no entry to the set. Without a LIMIT field the
    // text limit is 0, a value that cannot be written, since LIMIT 0 is refused.
    EXPECT_TRUE(d->controls[1].styles.empty());
    EXPECT_EQ(d->controls[1].textLimit, 0);
    // The class keeps the spelling of the script although it was accepted without regard to case,
    // so code that compares class names has to fold them itself. This control also shares the id
    // -1 with the one before it, which is allowed, while a repeated id 5 is an error further down.
    EXPECT_EQ(d->controls[2].className, "borshade");
    EXPECT_EQ(d->controls[2].line, 12);

    // Looks up by id, not by position: the button with id 1 is the fourth control, at index 3. For
    // the same reason control(2) finds nothing below, although controls[2] exists.
    const platform::ControlTemplate* ok = d->control(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->x, -5);
    EXPECT_FALSE(ok->visible);
    EXPECT_TRUE(ok->hasStyle("BS_DEFPUSHBUTTON"));
    EXPECT_TRUE(ok->hasStyle("WS_GROUP"));
    EXPECT_FALSE(ok->hasStyle("WS_VISIBLE"));
    EXPECT_EQ(d->control(2), nullptr);
    EXPECT_EQ(r.script->dialog("ABOUT_DLG"), nullptr);
}

// The first dialog ends its lines with CR LF and the second with LF alone, so both endings are
// covered along with the defaults.
TEST(ResourceScript, OptionsDefaultAndNumericNamesAreDecimal) {
    ParseResult r = Parse(
        "0x6E DIALOG 0, 0, 10, 10\r\nBEGIN\r\nEND\r\n"
        "ABOUT_DLG DIALOG 0, 0, 10, 10\nBEGIN\nEND\n");
    ASSERT_TRUE(r.script) << r.error;
    // A numeric name is stored in decimal whatever way it was written: 0x6E is 6 * 16 + 14 = 110,
    // so it has to be looked up as "110".
    const platform::DialogTemplate* d = r.script->dialog("110");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fontSize, 8);
    EXPECT_EQ(d->fontName, "MS Sans Serif");
    EXPECT_EQ(d->caption, "");
    EXPECT_EQ(d->className, "");
    EXPECT_TRUE(d->styles.empty());
    EXPECT_TRUE(d->controls.empty());
    EXPECT_NE(r.script->dialog("ABOUT_DLG"), nullptr);
}

// Each string is written as it would stand in a script, quotes included, and reaches the parser as
// a CAPTION. A quote can be escaped by a backslash or by doubling it, so four quotes in a row give
// a text of one quote. Comment marks inside a string are ordinary text, and UTF-8 bytes pass
// through unchanged.
TEST(ResourceScript, StringEscapes) {
    struct Case {
        // The raw literals keep their backslashes, so the parser sees the two characters \n and
        // not a line break. A real line break inside the quotes would be an unterminated string.
        const char* written;
        std::string text;
    } cases[] = {
        {R"("line\nfeed")", "line\nfeed"},
        {R"("Are you sure?\rReally")", "Are you sure?\rReally"},
        {R"("a\tb")", "a\tb"},
        {R"("C:\\KIV")", "C:\\KIV"},
        {R"("say \"hi\"")", "say \"hi\""},
        {R"("say ""hi""")", "say \"hi\""},
        {R"("""")", "\""},
        {R"("")", ""},
        {"\"Gr\xC3\xBC\xC3\x9F // not /* a comment\"", "Gr\xC3\xBC\xC3\x9F // not /* a comment"},
    };
    for (const Case& c : cases) {
        ParseResult r = Parse(std::string("D DIALOG 0, 0, 1, 1\nCAPTION ") + c.written + "\nBEGIN\nEND\n");
        ASSERT_TRUE(r.script) << c.written << ": " << r.error;
        EXPECT_EQ(r.script->dialog("D")->caption, c.text) << c.written;
    }
}

// Flags may come in any order, as the last entry shows with CONTROL before VIRTKEY. VK_PRIOR and
// VK_NEXT each occur twice, once plain and once with CONTROL, so it is the key together with its
// modifiers that must be unique.
TEST(ResourceScript, Accelerators) {
    ParseResult r = Parse(
        "HOTKEYS ACCELERATORS\n"
        "BEGIN\n"
        "    VK_PRIOR, 111, VIRTKEY\n"
        "    VK_NEXT, 110, VIRTKEY, NOINVERT\n"
        "    VK_PRIOR, 122, VIRTKEY, CONTROL\n"
        "    VK_NEXT, 123, VIRTKEY, CONTROL\n"
        "    \"a\", 0x20, VIRTKEY, SHIFT, ALT\n"
        "    VK_F12, 7, CONTROL, VIRTKEY\n"
        "END\n");
    ASSERT_TRUE(r.script) << r.error;
    const platform::AcceleratorTable* t = r.script->acceleratorTable("HOTKEYS");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "HOTKEYS");
    // Entries are expected in script order. A quoted letter is stored as its capital, "a" becoming
    // 'A', and the command 0x20 as 32. NOINVERT on the second entry is accepted and changes none
    // of these fields.
    struct Expected {
        int key, command;
        bool control, shift, alt;
    } expected[] = {
        {0x21, 111, false, false, false}, {0x22, 110, false, false, false},
        {0x21, 122, true, false, false},  {0x22, 123, true, false, false},
        {'A', 32, false, true, true},     {0x7B, 7, true, false, false},
    };
    // Has to be fatal: the loop indexes both lists up to the same bound, so a shorter table would
    // be read past its end.
    ASSERT_EQ(t->entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t->entries[i].key, expected[i].key);
        EXPECT_EQ(t->entries[i].command, expected[i].command);
        EXPECT_EQ(t->entries[i].control, expected[i].control);
        EXPECT_EQ(t->entries[i].shift, expected[i].shift);
        EXPECT_EQ(t->entries[i].alt, expected[i].alt);
    }
    EXPECT_EQ(r.script->acceleratorTable("OTHER"), nullptr);
    // Dialogs and accelerator tables are looked up apart, so the name of a table does not turn up
    // as a dialog.
    EXPECT_EQ(r.script->dialog("HOTKEYS"), nullptr);
}

// Coordinates cover the signed 16-bit range with both ends included: -32768 and 0x7FFF pass here,
// while -32769 and 40000 are refused in the malformed cases. The sign may stand before a hex
// number, so -0x10 is -16, and the prefix may be 0x or 0X. A width or height of 0 is allowed; only
// a negative one is not.
TEST(ResourceScript, NumbersNegativeAndHex) {
    ParseResult r = Parse(
        "D DIALOG -32768, 0x7FFF, 0X1f, 0\nBEGIN\n"
        "CONTROL \"\", -0x10, \"STATIC\", 0, -1, -0, 0x0, 010\n"
        "END\n");
    ASSERT_TRUE(r.script) << r.error;
    const platform::DialogTemplate* d = r.script->dialog("D");
    EXPECT_EQ(d->x, -32768);
    EXPECT_EQ(d->y, 32767);
    EXPECT_EQ(d->width, 31);
    EXPECT_EQ(d->height, 0);
    const platform::ControlTemplate& c = d->controls.at(0);
    EXPECT_EQ(c.id, -16);
    EXPECT_EQ(c.x, -1);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.height, 10);  // decimal, not octal
}

// Provides a small set of files that include each other properly or in a faulty way. The main
// script is not among them: it is passed as text under the name t.rc.
class ResourceScriptIncludes : public ::testing::Test {
protected:
    ResourceScriptIncludes() {
        files.texts["help_dialogs.rc"] =
            "#include \"inner.rc\"\n"
            "HELP_DLG DIALOG 0, 0, 10, 10\nBEGIN\nEND\n";
        files.texts["inner.rc"] = "// nothing but a table\nKEYS ACCELERATORS\nBEGIN\nVK_F1, 1, VIRTKEY\nEND\n";
        files.texts["broken.rc"] =
            "\n"
            "X_DLG DIALOG 0, 0, 10, 10\n"
            "BEGIN\n"
            "    CONTROL \"\", 1, \"GADGET\", 0, 0, 0, 1, 1\n"
            "END\n";
        files.texts["loop_a.rc"] = "#include \"loop_b.rc\"\n";
        files.texts["loop_b.rc"] = "\n#include \"loop_a.rc\"\n";
        // Opens a dialog and never closes it, to show that an END in the including script cannot
        // close it.
        files.texts["unclosed.rc"] = "U DIALOG 0, 0, 1, 1\nBEGIN\n";
    }

    Files files;
};

// help_dialogs.rc itself includes inner.rc, so the table KEYS arrives from two levels down and
// lands in the same script as the dialogs.
TEST_F(ResourceScriptIncludes, IncludedTemplatesJoinTheScript) {
    ParseResult r = Parse("#include \"help_dialogs.rc\"\nBOOK_DLG DIALOG 0, 0, 10, 10\nBEGIN\nEND\n", files);
    ASSERT_TRUE(r.script) << r.error;
    EXPECT_NE(r.script->dialog("BOOK_DLG"), nullptr);
    ASSERT_NE(r.script->dialog("HELP_DLG"), nullptr);
    EXPECT_EQ(r.script->dialog("HELP_DLG")->line, 2);
    ASSERT_NE(r.script->acceleratorTable("KEYS"), nullptr);
    EXPECT_EQ(r.script->acceleratorTable("KEYS")->entries.size(), 1u);
}

TEST_F(ResourceScriptIncludes, ErrorsNameTheFileTheyAreIn) {
    // The main script counts as part of the include chain. Including "t.rc" gives the cycle error
    // and not "cannot read", though the map has no such file.
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"// main\n#include \"broken.rc\"\n", "broken.rc:4: X_DLG: unknown class \"GADGET\""},
        {"\n\n#include \"missing.rc\"\n", "t.rc:3: cannot read \"missing.rc\""},
        {"#include \"loop_a.rc\"\n", "loop_b.rc:2: include cycle through \"loop_a.rc\""},
        {"#include \"unclosed.rc\"\nEND\n", "unclosed.rc:2: U: END missing"},
        {"#include \"inner.rc\"\n#include \"inner.rc\"\n", "t.rc:2: \"inner.rc\" included twice"},
        {"#include \"inner.rc\"\nKEYS ACCELERATORS\nBEGIN\nEND\n", "t.rc:2: KEYS: template name used twice"},
        {"#include \"t.rc\"\n", "t.rc:1: include cycle through \"t.rc\""},
        {"D DIALOG 0, 0, 1, 1\n#include \"inner.rc\"\n", "t.rc:2: D: #include inside a template"},
        {"#include <inner.rc>\n", "t.rc:1: unexpected character '<'"},
        {"#include \"inner.rc\" 1\n", "t.rc:1: #include needs one quoted file name"},
        {"#define X 1\n", "t.rc:1: unknown directive #define"},
    };
    for (const Case& c : cases) {
        ParseResult r = Parse(c.script, files);
        EXPECT_FALSE(r.script) << c.script;
        EXPECT_EQ(r.error, c.error) << c.script;
    }
}

TEST_F(ResourceScriptIncludes, DepthIsBounded) {
    // A chain of distinct files, one deeper than allowed.
    for (int i = 1; i <= 9; ++i) {
        files.texts["f" + std::to_string(i) + ".rc"] = "#include \"f" + std::to_string(i + 1) + ".rc\"\n";
    }
    // Replaces the text the loop gave f9.rc, which asked for f10.rc, so the chain ends here
    // without an unreadable file.
    files.texts["f9.rc"] = "// the ninth\n";
    EXPECT_TRUE(Parse("#include \"f2.rc\"\n", files).script);  // eight levels down
    ParseResult r = Parse("#include \"f1.rc\"\n", files);
    EXPECT_FALSE(r.script);
    EXPECT_EQ(r.error, "f8.rc:1: includes nested too deeply");
}

// Without a reader an #include fails just as for a missing file, and the script name passed in,
// here main.rc, is the one that appears in the message.
TEST(ResourceScript, IncludeWithoutReaderCannotRead) {
    ParseResult r = ParseResourceScript("#include \"a.rc\"\n", "main.rc", KnownClass);
    EXPECT_FALSE(r.script);
    EXPECT_EQ(r.error, "main.rc:1: cannot read \"a.rc\"");
}

// Each script holds a fault whose message is compared as a whole, so any change of wording in the
// parser has to be made here too. Where a statement is broken, its keyword follows the template
// name, as in "D: CONTROL: height missing"; a trailing comma counts as a missing field in the same
// way.
TEST(ResourceScript, MalformedScriptsAreRejectedWithTheirLine) {
    const std::string head = "D DIALOG 0, 0, 10, 10\nBEGIN\n";  // lines 1-2
    // A missing END or BEGIN is reported where the parser noticed it. If another statement stands
    // in its place, that line is named, 3 for a second DIALOG after head. If the text just ends,
    // the line of what was left open is named: 2 for the BEGIN, 1 for a header without one.
    struct Case {
        std::string script;
        // Faulty tokens in a header line, such as 40000 or 12ab, are reported without the template
        // name; on the lines after it the name D is given. Names are compared and printed in their
        // decimal form, so 0x6e after 110 is reported as 110 used twice.
        const char* error;
    } cases[] = {
        // controls
        {head + "CONTROL \"\", 1, \"FANCY\", 0, 0, 0, 1, 1\nEND\n", "t.rc:3: D: unknown class \"FANCY\""},
        {head + "CONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1\nEND\n", "t.rc:3: D: CONTROL: height missing"},
        {head + "CONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1,\nEND\n", "t.rc:3: D: CONTROL: height missing"},
        {head + "CONTROL \"\", ID_OK, \"EDIT\", 0, 0, 0, 1, 1\nEND\n",
         "t.rc:3: D: CONTROL: id must be a number, found ID_OK"},
        {head + "CONTROL \"\", 1, EDIT, 0, 0, 0, 1, 1\nEND\n", "t.rc:3: D: CONTROL: class must be quoted, found EDIT"},
        {head + "CONTROL \"\", 1, \"EDIT\", 0, 0 0, 1, 1\nEND\n",
         "t.rc:3: D: CONTROL: ',' expected before y, found 0"},
        {head + "CONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1, 1, 5\nEND\n",
         "t.rc:3: D: CONTROL: LIMIT expected after the last field"},
        {head + "CONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1, 1, LIMIT 0\nEND\n",
         "t.rc:3: D: CONTROL: LIMIT must be positive"},
        {head + "CONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1, 1, LIMIT -4\nEND\n",
         "t.rc:3: D: CONTROL: LIMIT must be positive"},
        {head + "CONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1, 1, LIMIT 4 4\nEND\n",
         "t.rc:3: D: CONTROL: unexpected 4 after the last field"},
        {head + "CONTROL \"\", 1, \"EDIT\", 0, 0, 0, -1, 1\nEND\n", "t.rc:3: D: CONTROL: width may not be negative"},
        {head + "CONTROL \"\", 1, \"EDIT\", ES_A | , 0, 0, 1, 1\nEND\n",
         "t.rc:3: D: CONTROL: a style must be a name or 0, found ','"},
        {head + "CONTROL \"\", 1, \"EDIT\", 4, 0, 0, 1, 1\nEND\n",
         "t.rc:3: D: CONTROL: a style must be a name or 0, found 4"},
        {head + "CONTROL \"\", 1, \"EDIT\", Es_Left, 0, 0, 1, 1\nEND\n", "t.rc:3: D: CONTROL: bad style name Es_Left"},
        {head + "CONTROL \"\", 1, \"EDIT\", NOT WS_TABSTOP, 0, 0, 1, 1\nEND\n",
         "t.rc:3: D: CONTROL: only NOT WS_VISIBLE is supported"},
        {head + "CONTROL \"\", 1, \"EDIT\", WS_VISIBLE | NOT WS_VISIBLE, 0, 0, 1, 1\nEND\n",
         "t.rc:3: D: CONTROL: WS_VISIBLE and NOT WS_VISIBLE together"},
        {head + "CONTROL \"\", 5, \"EDIT\", 0, 0, 0, 1, 1\nCONTROL \"\", 5, \"EDIT\", 0, 0, 0, 1, 1\nEND\n",
         "t.rc:4: D: control id 5 used twice"},
        // strings and tokens
        {head + "CONTROL \"abc, 1, \"EDIT\", 0, 0, 0, 1, 1\nEND\n", "t.rc:3: D: unterminated string"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"abc\nBEGIN\nEND\n", "t.rc:2: D: unterminated string"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"abc\\\nBEGIN\nEND\n", "t.rc:2: D: unterminated string"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"abc", "t.rc:2: D: unterminated string"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"a\\x41\"\nBEGIN\nEND\n", "t.rc:2: D: unknown escape in string"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"a\x01\"\nBEGIN\nEND\n", "t.rc:2: D: control character in string"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"caf\xE9\"\nBEGIN\nEND\n", "t.rc:2: D: string is not valid UTF-8"},
        {"D DIALOG 0, 0, 40000, 1\n", "t.rc:1: number out of range"},
        {"D DIALOG 0, 0, -32769, 1\n", "t.rc:1: number out of range"},
        {"D DIALOG 0, 0, 12ab, 1\n", "t.rc:1: malformed number 12ab"},
        {"D DIALOG 0, 0, 0x, 1\n", "t.rc:1: malformed number 0x"},
        {"D DIALOG 0, 0, 10L, 1\n", "t.rc:1: malformed number 10L"},
        {head + "{\n", "t.rc:3: D: unexpected character '{'"},
        {std::string("D DIALOG 0, 0, 1, 1\n\x80\n"), "t.rc:2: D: unexpected byte 0x80"},
        {"/* one\ntwo\n", "t.rc:1: unterminated comment"},
        {"/* one\ntwo */ FOO\n", "t.rc:2: unknown statement FOO"},
        {"FOO /* one\ntwo */ DIALOG 0, 0, 1, 1\n", "t.rc:1: unknown statement FOO"},
        // dialog statements
        {"D DIALOG 0, 0, 1\n", "t.rc:1: D: DIALOG: height missing"},
        {"D DIALOG 0, 0, 1, 1, 1\n", "t.rc:1: D: DIALOG: unexpected ',' after the last field"},
        {"D DIALOG 0, 0, 1, -1\n", "t.rc:1: D: DIALOG: height may not be negative"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"a\"\nCAPTION \"b\"\nBEGIN\nEND\n", "t.rc:3: D: CAPTION given twice"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION\nBEGIN\nEND\n", "t.rc:2: D: CAPTION: caption missing"},
        {"D DIALOG 0, 0, 1, 1\nFONT 8 \"x\"\nBEGIN\nEND\n", "t.rc:2: D: FONT: ',' expected before font name, found a quoted text"},
        {"D DIALOG 0, 0, 1, 1\nFONT 0, \"x\"\nBEGIN\nEND\n", "t.rc:2: D: FONT: size must be positive"},
        {"D DIALOG 0, 0, 1, 1\nSTYLE WS_CHILD | NOT WS_VISIBLE\nBEGIN\nEND\n",
         "t.rc:2: D: STYLE: NOT is allowed only in a CONTROL"},
        {"D DIALOG 0, 0, 1, 1\nMENU \"x\"\nBEGIN\nEND\n", "t.rc:2: D: unknown statement MENU"},
        {"D DIALOG 0, 0, 1, 1\nCONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1, 1\nEND\n", "t.rc:2: D: BEGIN missing"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"x\"\n", "t.rc:1: D: BEGIN missing"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN 1\nEND\n", "t.rc:2: D: text after BEGIN"},
        {head + "END D\n", "t.rc:3: D: text after END"},
        {head + "END // fine\nE DIALOG 0, 0, 1, 1\nBEGIN\nEND END\n", "t.rc:6: E: text after END"},
        {head + "CONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1, 1\n", "t.rc:2: D: END missing"},
        {head + "E DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", "t.rc:3: D: END missing"},
        {head + "LTEXT \"Name\", 1, 0, 0, 1, 1\nEND\n", "t.rc:3: D: unknown statement LTEXT"},
        {head + "CAPTION \"x\"\nEND\n", "t.rc:3: D: unexpected CAPTION"},
        {head + "END\nD DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", "t.rc:4: D: template name used twice"},
        {"110 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n0x6e DIALOG 0, 0, 1, 1\n", "t.rc:4: 110: template name used twice"},
        // outside templates
        {"\n\nFOO BAR\n", "t.rc:3: unknown statement FOO"},
        {"CONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1, 1\n", "t.rc:1: CONTROL outside a template"},
        {head + "END\nEND\n", "t.rc:4: END outside a template"},
        {"\"text\"\n", "t.rc:1: statement expected, found a quoted text"},
        {"D DIALOGEX 0, 0, 1, 1\n", "t.rc:1: unknown statement D"},
        // accelerators
        {"K ACCELERATORS\nVK_F1, 1, VIRTKEY\n", "t.rc:2: K: BEGIN missing"},
        {"K ACCELERATORS\n", "t.rc:1: K: BEGIN missing"},
        {"K ACCELERATORS 5\nBEGIN\nEND\n", "t.rc:1: K: ACCELERATORS: unexpected 5 after the last field"},
        {"K ACCELERATORS\nBEGIN\nVK_F1, 1\nEND\n", "t.rc:3: K: accelerator: VIRTKEY missing"},
        {"K ACCELERATORS\nBEGIN\nVK_F1, 1, VIRTKEY,\nEND\n", "t.rc:3: K: accelerator: flag missing"},
        {"K ACCELERATORS\nBEGIN\nVK_F1, 1, VIRTKEY, CTRL\nEND\n", "t.rc:3: K: accelerator: unknown flag CTRL"},
        {"K ACCELERATORS\nBEGIN\nVK_F13, 1, VIRTKEY\nEND\n", "t.rc:3: K: accelerator: unknown key VK_F13"},
        {"K ACCELERATORS\nBEGIN\n65, 1, VIRTKEY\nEND\n",
         "t.rc:3: K: accelerator: key must be a VK_ name or a quoted character, found 65"},
        {"K ACCELERATORS\nBEGIN\n\"ab\", 1, VIRTKEY\nEND\n",
         "t.rc:3: K: accelerator: a quoted key must be one letter or digit"},
        {"K ACCELERATORS\nBEGIN\nVK_F1, CMD, VIRTKEY\nEND\n",
         "t.rc:3: K: accelerator: command must be a number, found CMD"},
        {"K ACCELERATORS\nBEGIN\nVK_F1\nEND\n", "t.rc:3: K: accelerator: command missing"},
        {"K ACCELERATORS\nBEGIN\n\"x\", 1, VIRTKEY\n\"X\", 2, VIRTKEY\nEND\n",
         "t.rc:4: K: accelerator: key given twice"},
        {"K ACCELERATORS\nBEGIN\nVK_F1, 1, VIRTKEY\n", "t.rc:2: K: END missing"},
    };
    // Keys are compared after folding to capitals, so "x" and "X" in the accelerator cases are the
    // same key given twice.
    for (const Case& c : cases) {
        ParseResult r = Parse(c.script);
        EXPECT_FALSE(r.script) << c.script;
        // The script is attached to each check because the cases share one loop and a failure
        // would not show which of them it came from.
        EXPECT_EQ(r.error, c.error) << c.script;
    }
}

// A text without any statement is a valid script with nothing in it, not an error. Blank lines,
// comments, stray spaces and CR LF endings all count as nothing.
TEST(ResourceScript, EmptyScriptHasNoTemplates) {
    for (const char* text : {"", "\n\n", "// only\n/* comments */\n", "\r\n \t\r\n"}) {
        ParseResult r = Parse(text);
        ASSERT_TRUE(r.script) << r.error;
        EXPECT_TRUE(r.script->dialogs.empty());
        EXPECT_TRUE(r.script->accelerators.empty());
    }
}

}  // namespace
