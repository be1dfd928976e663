#pragma once
// Resource scripts: the dialog templates and accelerator tables of a program, written
// in a small subset of the resource-script DIALOG and ACCELERATORS syntax (described in
// resources/README.md). The script is compiled into the program; this parser turns it
// into templates that platform/ui/window_builder.h makes into windows.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

struct ControlTemplate {
    std::string text;              // caption or initial text, escapes resolved
    int id = -1;                   // -1: a control the program never addresses
    std::string className;         // as written ("BorBtn", "EDIT", ...)
    std::set<std::string> styles;  // style names given with |, e.g. "BS_DEFPUSHBUTTON"
    bool visible = true;           // false when "NOT WS_VISIBLE" was given
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    int textLimit = 0;             // "LIMIT n" clause; 0 = none
    int line = 0;                  // script line of the CONTROL statement

    bool hasStyle(const char* style) const { return styles.count(style) != 0; }
};

struct DialogTemplate {
    std::string name;              // identifier or number, as written ("BOOK_DLG", "110")
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    std::set<std::string> styles;  // STYLE statement
    std::string className;         // CLASS statement, empty when absent
    std::string caption;           // CAPTION statement, empty when absent
    int fontSize = 8;              // FONT statement
    std::string fontName = "MS Sans Serif";
    std::vector<ControlTemplate> controls;
    int line = 0;

    bool hasStyle(const char* style) const { return styles.count(style) != 0; }
    const ControlTemplate* control(int id) const;
};

struct Accelerator {
    int key = 0;           // virtual-key code (VK_PRIOR = 0x21, VK_NEXT = 0x22, ...)
    int command = 0;
    bool control = false;  // CONTROL
    bool shift = false;    // SHIFT
    bool alt = false;      // ALT
};

struct AcceleratorTable {
    std::string name;
    std::vector<Accelerator> entries;
};

struct ResourceScript {
    std::map<std::string, DialogTemplate> dialogs;
    std::map<std::string, AcceleratorTable> accelerators;

    const DialogTemplate* dialog(const std::string& name) const;
    const AcceleratorTable* acceleratorTable(const std::string& name) const;
};

struct ParseResult {
    std::optional<ResourceScript> script;
    std::string error;  // "<file>:<line>: <what>" (with the template's name when inside one)
};

// Reads the text of an #include "name" line; nullopt when it does not exist.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

// Parses a whole script. `fileName` names it in error messages. `knownClasses`
// decides which control classes are accepted (compared without letter case).
ParseResult ParseResourceScript(const std::string& text, const std::string& fileName,
                                const std::function<bool(const std::string&)>& knownClasses,
                                const IncludeReader& includes = {});

}  // namespace platform
