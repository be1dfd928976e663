// generate: random passwords, as the Generate dialog makes them.
#include <algorithm>
#include <memory>

#include "cli/command_set.h"
#include "entry_aids/password_generator.h"

namespace cli {

namespace {

struct GenerateOptions {
    std::string count;
    std::string length;
    std::string set;
};

int Generate(Context& context, const GenerateOptions& options) {
    int count = 1;
    if (!options.count.empty()) {
        if (options.count != "1" && options.count != "5" && options.count != "10") {
            return context.usage("the count is 1, 5 or 10");
        }
        count = std::stoi(options.count);
    }
    int length = 10;
    if (!options.length.empty()) {
        std::optional<int> parsed = entry_aids::PasswordLengthFrom(options.length);
        if (!parsed) {
            return context.usage("Value is not in the range " + std::to_string(entry_aids::MinPasswordLength) + " to " +
                                 std::to_string(entry_aids::MaxPasswordLength) + ".");
        }
        length = *parsed;
    }
    entry_aids::CharacterSet set = entry_aids::CharacterSet::UpperCase;
    if (!options.set.empty()) {
        const std::pair<const char*, entry_aids::CharacterSet> sets[] = {
            {"upper", entry_aids::CharacterSet::UpperCase},
            {"letters", entry_aids::CharacterSet::Letters},
            {"alnum", entry_aids::CharacterSet::LettersAndDigits},
            {"printable", entry_aids::CharacterSet::Printable}};
        auto found = std::find_if(std::begin(sets), std::end(sets), [&](const auto& s) { return options.set == s.first; });
        if (found == std::end(sets)) return context.usage("there is no character set \"" + options.set + "\"");
        set = found->second;
    }
    std::optional<std::vector<std::string>> passwords = entry_aids::GeneratePasswords(count, set, length);
    if (!passwords) return context.fail("the system's random source cannot be used");
    for (const std::string& password : *passwords) context.print(password + "\n");
    return ExitDone;
}

}  // namespace

void AddGenerateCommands(CommandSet& commands) {
    auto options = std::make_shared<GenerateOptions>();
    CLI::App* generate =
        commands.add("generate", "make random passwords", [options](Context& c) { return Generate(c, *options); });
    generate->add_option("--count", options->count, "1, 5 or 10 passwords (default 1)")->type_name("N");
    generate->add_option("--length", options->length, "1 to 20 characters (default 10)")->type_name("N");
    generate
        ->add_option("--set", options->set,
                     "upper (A-Z, the default), letters (A-Z,a-z), alnum (A-Z,a-z,0-9) or printable (!-~ and the space)")
        ->type_name("SET");
}

}  // namespace cli
