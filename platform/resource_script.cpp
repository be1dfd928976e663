/*
 * Reads resource scripts, the text form of dialogs and accelerator tables, into a ResourceScript,
 * or yields the first error as file, line and reason. Lexer turns the text into one list of tokens
 * per line, FileParser moves a small state machine with it, and a Cursor checks the fields of a
 * statement from left to right. An include starts a nested FileParser that writes to the same
 * script, so template names must be unique across the included files too. Parsing stops at the
 * first fault, and the script reaches the caller only when the whole reading succeeded.
 */
#include "platform/resource_script.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/text_codec.h"

namespace platform {

// Returns the first match. The parser rejects repeated ids except -1, so for -1 this finds the
// first such control in the list. The pointer lasts only as long as the list stays unchanged.
const ControlTemplate* DialogTemplate::control(int id) const {
    for (const ControlTemplate& c : controls) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Null means there is no dialog of that name. Numeric names are stored in decimal, so a template
// headed 0x64 DIALOG is found as "100".
const DialogTemplate* ResourceScript::dialog(const std::string& name) const {
    auto it = dialogs.find(name);
    return it == dialogs.end() ? nullptr : &it->second;
}

const AcceleratorTable* ResourceScript::acceleratorTable(const std::string& name) const {
    auto it = accelerators.find(name);
    return it == accelerators.end() ? nullptr : &it->second;
}

namespace {

// Deep enough for any real layout of scripts, shallow enough that a hostile chain
// of includes cannot exhaust the stack.
constexpr int MaxIncludeDepth = 8;
// Dialog units, ids and limits are 16-bit values in the templates' own world; the
// bound also keeps the builder's unit-to-pixel arithmetic far from overflow.
constexpr long MinNumber = -32768;
constexpr long MaxNumber = 32767;

enum class TokenKind { Word, Number, Text, Comma, Bar, Directive };

struct Token {
    TokenKind kind;
    std::string text;  // a word or directive as written; a text with escapes resolved
    int value = 0;     // Number
};

std::string Describe(const Token& t) {
    switch (t.kind) {
    case TokenKind::Word: return t.text;
    case TokenKind::Number: return std::to_string(t.value);
    case TokenKind::Text: return "a quoted text";
    case TokenKind::Comma: return "','";
    case TokenKind::Bar: return "'|'";
    case TokenKind::Directive: return "#" + t.text;
    }
    return {};
}

bool IsWordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Cuts a script into lines of tokens. Comments are blanks; a block comment may span
// lines, and each line it covers still ends the statement before it.
class Lexer {
public:
    enum class Result { Line, End, Error };

    explicit Lexer(std::string_view text) : text_(text) {}

    // The tokens of the next line that has any, and that line's number.
    Result next(std::vector<Token>& tokens, int& line) {
        tokens.clear();
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++pos_;
                ++line_;
                if (!tokens.empty()) return Result::Line;
                continue;
            }
            if (inComment_) {
                if (c == '*' && peek(1) == '/') {
                    inComment_ = false;
                    pos_ += 2;
                } else {
                    ++pos_;
                }
                continue;
            }
            // Updated while no token has been collected yet, so on return it holds the line where
            // the statement began, although line_ has already moved past the newline.
            if (tokens.empty()) line = line_;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '/' && peek(1) == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (c == '/' && peek(1) == '*') {
                inComment_ = true;
                commentLine_ = line_;
                // Skipping both characters keeps the star from also serving as the start of the
                // closing pair.
                pos_ += 2;
            } else if (c == ',' || c == '|') {
                tokens.push_back({c == ',' ? TokenKind::Comma : TokenKind::Bar, {}, 0});
                ++pos_;
            } else if (c == '"') {
                Token t{TokenKind::Text, {}, 0};
                if (!lexText(t.text)) return fail(line);
                tokens.push_back(std::move(t));
            } else if (IsDigit(c) || (c == '-' && IsDigit(peek(1)))) {
                Token t{TokenKind::Number, {}, 0};
                if (!lexNumber(t.value)) return fail(line);
                tokens.push_back(std::move(t));
            } else if (IsWordStart(c)) {
                tokens.push_back({TokenKind::Word, lexWord(), 0});
            } else if (c == '#' && IsWordStart(peek(1))) {
                ++pos_;
                tokens.push_back({TokenKind::Directive, lexWord(), 0});
            } else {
                const auto byte = static_cast<unsigned char>(c);
                if (byte >= 0x21 && byte < 0x7F) {
                    error_ = std::string("unexpected character '") + c + "'";
                } else {
                    static const char hex[] = "0123456789ABCDEF";
                    error_ = std::string("unexpected byte 0x") + hex[byte >> 4] + hex[byte & 15];
                }
                return fail(line);
            }
        }
        // Reported at the line where the comment opened, not at the end of the file, and ahead of
        // tokens still held from the last line.
        if (inComment_) {
            error_ = "unterminated comment";
            line = commentLine_;
            return Result::Error;
        }
        return tokens.empty() ? Result::End : Result::Line;
    }

    const std::string& error() const { return error_; }

private:
    // Past the end it yields a zero byte, so callers can look ahead without a bounds check;
    // lexText takes it as an unfinished string.
    char peek(std::size_t ahead) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    Result fail(int& line) {
        line = line_;
        return Result::Error;
    }

    // Takes digits as well, so lexNumber gets the whole run: 12ab arrives as one piece and is
    // refused instead of splitting into 12 and ab.
    std::string lexWord() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // Expects pos_ on the opening quote and on success leaves it behind the closing one. A text
    // may not run over a line end. A doubled quote and a backslash with a quote both stand for one
    // quote, so "a""b" gives a"b.
    bool lexText(std::string& out) {
        ++pos_;  // opening quote
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
                error_ = "unterminated string";
                return false;
            }
            const char c = text_[pos_];
            if (c == '"') {
                if (peek(1) != '"') break;
                out += '"';
                pos_ += 2;
            } else if (c == '\\') {
                const char e = peek(1);
                switch (e) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                // A backslash at the end of the line or text is reported as a missing quote, not
                // as a bad escape.
                case '\0': case '\n': case '\r':
                    error_ = "unterminated string";
                    return false;
                default:
                    error_ = "unknown escape in string";
                    return false;
                }
                pos_ += 2;
            } else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
                error_ = "control character in string";
                return false;
            } else {
                out += c;
                ++pos_;
            }
        }
        ++pos_;  // closing quote
        // Bytes from 0x80 up were copied one at a time, so the encoding is checked once over the
        // finished string.
        if (!IsValidUtf8(out)) {
            error_ = "string is not valid UTF-8";
            return false;
        }
        return true;
    }

    // Reads an optional minus and then decimal or 0x hex digits. The accepted range is -32768 to
    // 32767 in either base: 0x7FFF gives 32767, while 0xFFFF is 65535 and is refused rather than
    // taken as -1. A bare 0x counts as malformed, because x is no decimal digit.
    bool lexNumber(int& value) {
        const bool negative = text_[pos_] == '-';
        if (negative) ++pos_;
        const std::string digits = lexWord();
        long v = 0;
        bool ok = !digits.empty();
        const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
        for (std::size_t i = hex ? 2 : 0; ok && i < digits.size(); ++i) {
            const int d = hex ? HexValue(digits[i]) : (IsDigit(digits[i]) ? digits[i] - '0' : -1);
            if (d < 0) {
                ok = false;
            } else if (v <= MaxNumber + 1) {  // past the bound the value only grows
                // The guard stops the growth while later digits are still checked. For 999999 the
                // value reaches 99999, the last 9 is skipped, and the result is out of range
                // already. The largest possible v is 32768 * 16 + 15 = 524303, which fits a 32-bit
                // long.
                v = v * (hex ? 16 : 10) + d;
            }
        }
        if (!ok) {
            error_ = "malformed number " + std::string(negative ? "-" : "") + digits;
            return false;
        }
        // The sign is applied before the range check, so that -32768 passes though 32768 does not.
        if (negative) v = -v;
        if (v < MinNumber || v > MaxNumber) {
            error_ = "number out of range";
            return false;
        }
        value = static_cast<int>(v);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool inComment_ = false;
    int commentLine_ = 0;
    std::string error_;
};

// Checks the spelling alone, not whether such a style exists: WS_CHILD passes, Ws_Child and _WS do
// not.
bool IsStyleName(const std::string& s) {
    if (s.empty() || s[0] < 'A' || s[0] > 'Z') return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
    });
}

struct VirtualKey {
    const char* name;
    int code;
};

// Windows virtual-key codes for the keys a table may name. Letters and digits are absent because
// accelerator() takes them as quoted characters, whose upper-case ASCII value is already the code.
constexpr VirtualKey VirtualKeys[] = {
    {"VK_BACK", 0x08},   {"VK_TAB", 0x09},    {"VK_RETURN", 0x0D}, {"VK_ESCAPE", 0x1B},
    {"VK_SPACE", 0x20},  {"VK_PRIOR", 0x21},  {"VK_NEXT", 0x22},   {"VK_END", 0x23},
    {"VK_HOME", 0x24},   {"VK_LEFT", 0x25},   {"VK_UP", 0x26},     {"VK_RIGHT", 0x27},
    {"VK_DOWN", 0x28},   {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E}, {"VK_F1", 0x70},
    {"VK_F2", 0x71},     {"VK_F3", 0x72},     {"VK_F4", 0x73},     {"VK_F5", 0x74},
    {"VK_F6", 0x75},     {"VK_F7", 0x76},     {"VK_F8", 0x77},     {"VK_F9", 0x78},
    {"VK_F10", 0x79},    {"VK_F11", 0x7A},    {"VK_F12", 0x7B},
};

// Walks the tokens of one statement; every expectation that fails leaves its
// reason in `what`.
class Cursor {
public:
    Cursor(const std::vector<Token>& tokens, std::size_t start, std::string statement)
        : tokens_(tokens), i_(start), statement_(std::move(statement)) {}

    bool atEnd() const { return i_ >= tokens_.size(); }
    const Token* peek() const { return atEnd() ? nullptr : &tokens_[i_]; }
    // Has no bounds check: there must be a token left, so callers test atEnd() or the kind first.
    const Token& take() { return tokens_[i_++]; }
    bool takeIf(TokenKind kind) {
        if (atEnd() || tokens_[i_].kind != kind) return false;
        ++i_;
        return true;
    }

    // Returns false so that a check can end in return fail(...) or stand in a chain of conditions,
    // as the font size test in option() does.
    bool fail(const std::string& reason) {
        what = statement_ + ": " + reason;
        return false;
    }

    bool comma(const char* nextField) {
        if (atEnd()) return fail(std::string(nextField) + " missing");
        if (!takeIf(TokenKind::Comma)) {
            return fail("',' expected before " + std::string(nextField) + ", found " + Describe(*peek()));
        }
        return true;
    }

    bool number(const char* field, int& out) {
        if (atEnd()) return fail(std::string(field) + " missing");
        if (peek()->kind != TokenKind::Number) {
            return fail(std::string(field) + " must be a number, found " + Describe(*peek()));
        }
        out = take().value;
        return true;
    }

    bool size(const char* field, int& out) {
        if (!number(field, out)) return false;
        if (out < 0) return fail(std::string(field) + " may not be negative");
        return true;
    }

    bool text(const char* field, std::string& out) {
        if (atEnd()) return fail(std::string(field) + " missing");
        if (peek()->kind != TokenKind::Text) {
            return fail(std::string(field) + " must be quoted, found " + Describe(*peek()));
        }
        out = take().text;
        return true;
    }

    bool end() {
        if (atEnd()) return true;
        return fail("unexpected " + Describe(*peek()) + " after the last field");
    }

    // Style names joined by |. With `visible`, the list is a control's: "NOT
    // WS_VISIBLE" hides it and a plain WS_VISIBLE (the default) is not stored.
    bool styles(std::set<std::string>& out, bool* visible) {
        // Visibility is gathered in two flags and judged after the loop, so the order of the names
        // does not matter. 0 stands for no style and adds nothing: 0 | WS_BORDER stores only
        // WS_BORDER. A bar with nothing after it returns to the top of the loop and fails there as
        // a missing style.
        bool shown = false;
        bool hidden = false;
        do {
            if (atEnd()) return fail("style missing");
            const Token& t = take();
            if (t.kind == TokenKind::Number) {
                if (t.value != 0) return fail("a style must be a name or 0, found " + Describe(t));
            } else if (t.kind == TokenKind::Word && t.text == "NOT") {
                // NOT has to be caught before the general word branch, where it would pass
                // IsStyleName and be stored as a style.
                if (!visible) return fail("NOT is allowed only in a CONTROL");
                if (atEnd() || peek()->kind != TokenKind::Word || peek()->text != "WS_VISIBLE") {
                    return fail("only NOT WS_VISIBLE is supported");
                }
                take();
                hidden = true;
            } else if (t.kind == TokenKind::Word) {
                if (!IsStyleName(t.text)) return fail("bad style name " + t.text);
                if (visible && t.text == "WS_VISIBLE") {
                    shown = true;
                } else {
                    out.insert(t.text);
                }
            } else {
                return fail("a style must be a name or 0, found " + Describe(t));
            }
        } while (takeIf(TokenKind::Bar));
        if (shown && hidden) return fail("WS_VISIBLE and NOT WS_VISIBLE together");
        if (visible) *visible = !hidden;
        return true;
    }

    std::string what;

private:
    const std::vector<Token>& tokens_;
    std::size_t i_;
    std::string statement_;
};

bool IsWord(const Token& t, const char* word) {
    return t.kind == TokenKind::Word && t.text == word;
}

// "NAME DIALOG ..." or "NAME ACCELERATORS": the line that opens a template.
bool IsTemplateHeader(const std::vector<Token>& tokens) {
    return tokens.size() >= 2 &&
           (tokens[0].kind == TokenKind::Word || tokens[0].kind == TokenKind::Number) &&
           (IsWord(tokens[1], "DIALOG") || IsWord(tokens[1], "ACCELERATORS"));
}

bool IsKeyword(const Token& t) {
    static const char* const keywords[] = {"BEGIN", "END", "CONTROL", "STYLE", "CLASS", "CAPTION", "FONT"};
    return std::any_of(std::begin(keywords), std::end(keywords),
                       [&](const char* k) { return IsWord(t, k); });
}

// Holds what the files of one run share: the script being filled, the files open at the moment and
// the files already read. The constructor's arguments are kept as references and must outlive the
// parser.
class Parser {
public:
    Parser(const std::function<bool(const std::string&)>& knownClasses, const IncludeReader& includes,
           ResourceScript& script)
        : knownClasses_(knownClasses), includes_(includes), script_(script) {}

    // The error of the first fault, empty when the whole file is sound.
    std::string parseFile(std::string_view text, const std::string& fileName, int depth) {
        // The name goes on the stack before the reading starts, so that an include inside this
        // file sees it as active. It comes off after success and failure alike, but stays in seen_
        // for the whole run.
        active_.push_back(fileName);
        seen_.insert(fileName);
        FileParser file(*this, fileName, depth);
        std::string error = file.run(text);
        active_.pop_back();
        return error;
    }

private:
    // A dialog passes from Top through DialogOptions to DialogBody, a table through TableHead to
    // TableBody; BEGIN makes the second step and END returns to Top.
    enum class State { Top, DialogOptions, DialogBody, TableHead, TableBody };

    // The reading state of one file. An include is refused inside a template, so a nested file
    // starts with its own Top state and cannot touch a half-read dialog or table. fileName refers
    // to the caller's string, which must live until run() returns.
    struct FileParser {
        FileParser(Parser& p, const std::string& file, int level) : parser(p), fileName(file), depth(level) {}

        Parser& parser;
        const std::string& fileName;
        int depth;

        State state = State::Top;
        std::string name;  // of the template being read
        int headerLine = 0;
        int beginLine = 0;
        DialogTemplate dialog;
        AcceleratorTable table;
        std::set<std::string> options;
        std::set<int> ids;
        std::set<std::tuple<int, bool, bool, bool>> keys;

        // Gives for example main.rc:12: ABOUT: END missing; the template name is left out at Top,
        // where none is open.
        std::string error(int line, const std::string& what) const {
            std::string e = fileName + ":" + std::to_string(line) + ": ";
            if (state != State::Top) e += name + ": ";
            return e + what;
        }

        std::string run(std::string_view text) {
            Lexer lexer(text);
            std::vector<Token> tokens;
            int line = 0;
            for (;;) {
                const Lexer::Result r = lexer.next(tokens, line);
                if (r == Lexer::Result::Error) return error(line, lexer.error());
                if (r == Lexer::Result::End) break;
                std::string e = statement(tokens, line);
                if (!e.empty()) return e;
            }
            // The text may end only at Top. An open template is reported at the line of its header
            // if BEGIN was not reached, otherwise at the line of BEGIN.
            switch (state) {
            case State::Top: return {};
            case State::DialogOptions:
            case State::TableHead: return error(headerLine, "BEGIN missing");
            case State::DialogBody:
            case State::TableBody: return error(beginLine, "END missing");
            }
            return {};
        }

        // Dispatches on the state and the first token; the lexer returns Line only with tokens, so
        // tokens[0] exists. An empty result means success. The header of a new template inside an
        // open one is recognised before the line is called unknown, so the error names the missing
        // BEGIN or END.
        std::string statement(const std::vector<Token>& tokens, int line) {
            const Token& first = tokens[0];
            if (first.kind == TokenKind::Directive) {
                if (state != State::Top) return error(line, "#" + first.text + " inside a template");
                return directive(tokens, line);
            }
            switch (state) {
            case State::Top:
                if (IsTemplateHeader(tokens)) return header(tokens, line);
                if (IsKeyword(first)) return error(line, first.text + " outside a template");
                return unknown(first, line);
            case State::DialogOptions:
                if (IsWord(first, "BEGIN")) return begin(tokens, line, State::DialogBody);
                if (IsWord(first, "STYLE") || IsWord(first, "CLASS") || IsWord(first, "CAPTION") ||
                    IsWord(first, "FONT")) {
                    return option(tokens, line);
                }
                if (IsTemplateHeader(tokens) || IsKeyword(first)) return error(line, "BEGIN missing");
                return unknown(first, line);
            case State::DialogBody:
                if (IsWord(first, "CONTROL")) return control(tokens, line);
                if (IsWord(first, "END")) return end(tokens, line);
                if (IsTemplateHeader(tokens)) return error(line, "END missing");
                if (IsKeyword(first)) return error(line, "unexpected " + first.text);
                return unknown(first, line);
            case State::TableHead:
                if (IsWord(first, "BEGIN")) return begin(tokens, line, State::TableBody);
                return error(line, "BEGIN missing");
            case State::TableBody:
                if (IsWord(first, "END")) return end(tokens, line);
                if (IsTemplateHeader(tokens)) return error(line, "END missing");
                return accelerator(tokens, line);
            }
            return {};
        }

        std::string unknown(const Token& first, int line) const {
            if (first.kind == TokenKind::Word) return error(line, "unknown statement " + first.text);
            return error(line, "statement expected, found " + Describe(first));
        }

        std::string directive(const std::vector<Token>& tokens, int line) {
            if (tokens[0].text != "include") return error(line, "unknown directive #" + tokens[0].text);
            if (tokens.size() != 2 || tokens[1].kind != TokenKind::Text) {
                return error(line, "#include needs one quoted file name");
            }
            const std::string& included = tokens[1].text;
            // The outermost file has depth 0, so includes reach depth 8 and a file at that depth
            // may not include another.
            if (depth + 1 > MaxIncludeDepth) return error(line, "includes nested too deeply");
            // An active file is also in seen_, so this test comes first to report a cycle as such;
            // the later one then catches files that were already finished.
            const auto& active = parser.active_;
            if (std::find(active.begin(), active.end(), included) != active.end()) {
                return error(line, "include cycle through \"" + included + "\"");
            }
            // Each file at most once: besides cycles, this keeps a file that includes
            // another many times from multiplying the work.
            if (parser.seen_.count(included)) return error(line, "\"" + included + "\" included twice");
            std::optional<std::string> text;
            if (parser.includes_) text = parser.includes_(included);
            if (!text) return error(line, "cannot read \"" + included + "\"");
            // The nested lexer views text and the nested parser refers to the name in tokens; both
            // outlive the call. An error from the nested file already carries that file's name and
            // line and is returned unchanged.
            return parser.parseFile(*text, included, depth + 1);
        }

        std::string header(const std::vector<Token>& tokens, int line) {
            name = tokens[0].kind == TokenKind::Word ? tokens[0].text : std::to_string(tokens[0].value);
            headerLine = line;
            const bool isDialog = tokens[1].text == "DIALOG";
            // Set before the checks below, because error() adds the template name only outside
            // Top. Dialogs and tables are kept apart, so one name may serve for one of each.
            state = isDialog ? State::DialogOptions : State::TableHead;
            if (isDialog ? parser.script_.dialogs.count(name) != 0
                         : parser.script_.accelerators.count(name) != 0) {
                return error(line, "template name used twice");
            }
            Cursor c(tokens, 2, tokens[1].text);
            if (isDialog) {
                // The previous template was moved out in end(), so the working copy and its sets
                // of used options and ids start anew here.
                dialog = DialogTemplate{};
                dialog.name = name;
                dialog.line = line;
                options.clear();
                ids.clear();
                if (!c.number("x", dialog.x) || !c.comma("y") || !c.number("y", dialog.y) ||
                    !c.comma("width") || !c.size("width", dialog.width) || !c.comma("height") ||
                    !c.size("height", dialog.height) || !c.end()) {
                    return error(line, c.what);
                }
            } else {
                table = AcceleratorTable{};
                table.name = name;
                keys.clear();
                if (!c.end()) return error(line, c.what);
            }
            return {};
        }

        std::string option(const std::vector<Token>& tokens, int line) {
            const std::string& keyword = tokens[0].text;
            if (!options.insert(keyword).second) return error(line, keyword + " given twice");
            Cursor c(tokens, 1, keyword);
            bool ok = true;
            if (keyword == "STYLE") {
                ok = c.styles(dialog.styles, nullptr);
            } else if (keyword == "CLASS") {
                ok = c.text("class", dialog.className);
            } else if (keyword == "CAPTION") {
                ok = c.text("caption", dialog.caption);
            } else {
                // The order is size, then name, as in FONT 8, "Sans". The size test calls fail()
                // to put its reason in what, and the false result ends the chain.
                ok = c.number("size", dialog.fontSize) &&
                     (dialog.fontSize > 0 || c.fail("size must be positive")) && c.comma("font name") &&
                     c.text("font name", dialog.fontName);
            }
            if (!ok || !c.end()) return error(line, c.what);
            return {};
        }

        std::string begin(const std::vector<Token>& tokens, int line, State body) {
            if (tokens.size() > 1) return error(line, "text after BEGIN");
            beginLine = line;
            state = body;
            return {};
        }

        std::string end(const std::vector<Token>& tokens, int line) {
            if (tokens.size() > 1) return error(line, "text after END");
            if (state == State::DialogBody) {
                // header() refused a name already taken, and no include can run inside a template,
                // so the name is still free and emplace stores the entry.
                parser.script_.dialogs.emplace(name, std::move(dialog));
            } else {
                parser.script_.accelerators.emplace(name, std::move(table));
            }
            state = State::Top;
            return {};
        }

        // The field order is fixed: text, id, class, style, x, y, width, height, then optionally
        // LIMIT. In CONTROL "Name", 101, "EDIT", WS_TABSTOP, 10, 12, 80, 14, LIMIT 32 the limit
        // follows its word without a comma. The chain stops at the first bad field, whose reason
        // is in c.what.
        std::string control(const std::vector<Token>& tokens, int line) {
            ControlTemplate ct;
            ct.line = line;
            Cursor c(tokens, 1, "CONTROL");
            if (!c.text("text", ct.text) || !c.comma("id") || !c.number("id", ct.id) ||
                !c.comma("class") || !c.text("class", ct.className) || !c.comma("style") ||
                !c.styles(ct.styles, &ct.visible) || !c.comma("x") || !c.number("x", ct.x) ||
                !c.comma("y") || !c.number("y", ct.y) || !c.comma("width") ||
                !c.size("width", ct.width) || !c.comma("height") || !c.size("height", ct.height)) {
                return error(line, c.what);
            }
            if (!c.atEnd()) {
                if (!c.comma("LIMIT")) return error(line, c.what);
                if (c.atEnd() || !IsWord(*c.peek(), "LIMIT")) {
                    c.fail("LIMIT expected after the last field");
                    return error(line, c.what);
                }
                c.take();
                if (!c.number("limit", ct.textLimit)) return error(line, c.what);
                if (ct.textLimit <= 0) return error(line, "CONTROL: LIMIT must be positive");
                if (!c.end()) return error(line, c.what);
            }
            // Without a knownClasses function no class is accepted, so a dialog with controls
            // needs one.
            if (!parser.knownClasses_ || !parser.knownClasses_(ct.className)) {
                return error(line, "unknown class \"" + ct.className + "\"");
            }
            // -1 is exempt and may be repeated; another id may occur once per dialog, since
            // DialogTemplate::control returns the first match only.
            if (ct.id != -1 && !ids.insert(ct.id).second) {
                return error(line, "control id " + std::to_string(ct.id) + " used twice");
            }
            dialog.controls.push_back(std::move(ct));
            return {};
        }

        std::string accelerator(const std::vector<Token>& tokens, int line) {
            Accelerator a;
            Cursor c(tokens, 0, "accelerator");
            const Token& key = c.take();
            if (key.kind == TokenKind::Text) {
                const std::string& k = key.text;
                // A text that is not one byte long becomes zero and fails the tests below. That
                // covers an accented letter as well, which takes at least two bytes in UTF-8.
                const char ch = k.size() == 1 ? k[0] : '\0';
                if (ch >= 'a' && ch <= 'z') {
                    // Folded because the virtual-key codes of letters are their upper-case values:
                    // "a" gives 97 - 97 + 65 = 65, the same key as "A".
                    a.key = ch - 'a' + 'A';
                } else if ((ch >= 'A' && ch <= 'Z') || IsDigit(ch)) {
                    a.key = ch;
                } else {
                    return error(line, "accelerator: a quoted key must be one letter or digit");
                }
            } else if (key.kind == TokenKind::Word) {
                auto vk = std::find_if(std::begin(VirtualKeys), std::end(VirtualKeys),
                                       [&](const VirtualKey& v) { return key.text == v.name; });
                if (vk == std::end(VirtualKeys)) return error(line, "accelerator: unknown key " + key.text);
                a.key = vk->code;
            } else {
                return error(line, "accelerator: key must be a VK_ name or a quoted character, found " +
                                       Describe(key));
            }
            if (!c.comma("command") || !c.number("command", a.command)) return error(line, c.what);
            bool virtkey = false;
            // Flags may come in any order, with a comma before each, and repeating one has no
            // effect.
            while (!c.atEnd()) {
                if (!c.comma("flag")) return error(line, c.what);
                if (c.atEnd()) return error(line, "accelerator: flag missing");
                const Token& flag = c.take();
                if (IsWord(flag, "VIRTKEY")) {
                    virtkey = true;
                } else if (IsWord(flag, "NOINVERT")) {
                    // the menu flash it suppresses does not exist here
                } else if (IsWord(flag, "CONTROL")) {
                    a.control = true;
                } else if (IsWord(flag, "SHIFT")) {
                    a.shift = true;
                } else if (IsWord(flag, "ALT")) {
                    a.alt = true;
                } else {
                    return error(line, "accelerator: unknown flag " + Describe(flag));
                }
            }
            // Required but not stored, since a.key holds a virtual-key code whether the key was
            // named or quoted.
            if (!virtkey) return error(line, "accelerator: VIRTKEY missing");
            // The same key may appear again with other modifiers: "S" with CONTROL and "S" with
            // CONTROL and SHIFT are two entries, while "s" and "S" with CONTROL collide after
            // folding. The command is not part of the comparison.
            if (!keys.insert({a.key, a.control, a.shift, a.alt}).second) {
                return error(line, "accelerator: key given twice");
            }
            table.entries.push_back(a);
            return {};
        }
    };

    const std::function<bool(const std::string&)>& knownClasses_;
    const IncludeReader& includes_;
    ResourceScript& script_;
    std::vector<std::string> active_;  // files being read, outermost first
    std::set<std::string> seen_;       // every file read so far
};

}  // namespace

// fileName serves for messages and to detect includes that lead back to this file; its text is
// passed in, and the include reader is asked only for nested files.
ParseResult ParseResourceScript(const std::string& text, const std::string& fileName,
                                const std::function<bool(const std::string&)>& knownClasses,
                                const IncludeReader& includes) {
    ResourceScript script;
    Parser parser(knownClasses, includes, script);
    ParseResult result;
    result.error = parser.parseFile(text, fileName, 0);
    // Templates finished before an error sit in the local script and are dropped with it, so a
    // failed result carries its error and no partial script.
    if (result.error.empty()) result.script = std::move(script);
    return result;
}

}  // namespace platform
