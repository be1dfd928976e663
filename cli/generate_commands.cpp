// generate: random passwords, from the Generate dialog's sets and a few more, up to
// the length a password field holds.
#include <algorithm>
#include <memory>

#include "cli/command_set.h"
#include "core/card_record.h"
#include "entry_aids/password_generator.h"

namespace cli {

namespace {

// Characters easily taken for one another when read or typed.
constexpr std::string_view SimilarCharacters = "0O1Il|";

// The command-line parser fills these and Generate reads them later; an empty count, set or chars
// stands for an option that was not given.
struct GenerateOptions {
    std::string count;
    int length = 10;
    std::string set;
    std::string chars;
    bool excludeSimilar = false;
};

// The characters of the set named, or none.
std::optional<std::string> NamedSet(const std::string& name) {
    using entry_aids::CharacterSet;
    // The empty name is what GenerateOptions holds when --set is left out, so the default set is
    // chosen here and not in the parser.
    if (name.empty() || name == "upper") return std::string(entry_aids::CharactersOf(CharacterSet::UpperCase));
    if (name == "letters") return std::string(entry_aids::CharactersOf(CharacterSet::Letters));
    if (name == "alnum") return std::string(entry_aids::CharactersOf(CharacterSet::LettersAndDigits));
    if (name == "printable") return std::string(entry_aids::CharactersOf(CharacterSet::Printable));
    if (name == "lower") return std::string("abcdefghijklmnopqrstuvwxyz");
    if (name == "digits") return std::string("0123456789");
    return std::nullopt;
}

int Generate(Context& context, const GenerateOptions& options) {
    int count = 1;
    if (!options.count.empty()) {
        // Compared as text, so stoi below meets only these three values and cannot throw; "05" or
        // " 5" is refused.
        if (options.count != "1" && options.count != "5" && options.count != "10") {
            return context.usage("the count is 1, 5 or 10");
        }
        count = std::stoi(options.count);
    }
    std::string characters;
    if (!options.chars.empty()) {
        // Each character is kept once, in the order first given: "abca" becomes "abc".
        for (char c : options.chars) {
            // A byte above 127 is refused whether char is signed or not: it is then either below
            // the space or above the tilde.
            if (c < ' ' || c > '~') return context.usage("--chars takes the printable ASCII characters, space to ~");
            if (characters.find(c) == std::string::npos) characters.push_back(c);
        }
    } else if (std::optional<std::string> set = NamedSet(options.set)) {
        // Reached only without --chars; a name NamedSet does not know ends in the usage error
        // below.
        characters = *set;
    } else {
        return context.usage("there is no character set \"" + options.set + "\"");
    }
    // Works on --chars as well as on a named set: "digits" loses 0 and 1 and leaves 23456789,
    // while --chars "0O1" leaves nothing and is refused before the generator is asked.
    if (options.excludeSimilar) {
        std::erase_if(characters, [](char c) { return SimilarCharacters.find(c) != std::string_view::npos; });
        if (characters.empty()) return context.usage("no character is left once the similar ones are excluded");
    }
    std::optional<std::vector<std::string>> passwords = entry_aids::GeneratePasswordsFrom(characters, count, options.length);
    if (!passwords) return context.fail("the system's random source cannot be used");
    for (const std::string& password : *passwords) context.print(password + "\n");
    return ExitDone;
}

}  // namespace

void AddGenerateCommands(CommandSet& commands) {
    // Shared with the callback, because the parser writes into these fields and the command reads
    // them after this function has returned.
    auto options = std::make_shared<GenerateOptions>();
    CLI::App* generate =
        commands.add("generate", "make random passwords", [options](Context& c) { return Generate(c, *options); });
    // Taken from the record field itself, so the help text and the range check below both follow
    // that field's limit.
    const int longest = static_cast<int>(core::FieldTextLimit(core::Password1Field));
    generate->add_option("--count", options->count, "1, 5 or 10 passwords (default 1)")->type_name("N");
    generate->add_option("--length", options->length, "1 to " + std::to_string(longest) + " characters (default 10)")
        ->type_name("N")
        ->check(CLI::Range(1, longest));
    CLI::Option* set = generate
        ->add_option("--set", options->set,
                     "upper (A-Z, the default), lower (a-z), digits (0-9), letters (A-Z,a-z), alnum (A-Z,a-z,0-9) "
                     "or printable (!-~ and the space)")
        ->type_name("SET");
    // Giving --set and --chars together is a parse error, so Generate never has to choose between
    // them.
    generate->add_option("--chars", options->chars, "draw from these characters instead (printable ASCII)")
        ->type_name("TEXT")
        ->excludes(set);
    generate->add_flag("--exclude-similar", options->excludeSimilar,
                       "leave out the characters easily taken for one another: " + std::string(SimilarCharacters));
}

}  // namespace cli
