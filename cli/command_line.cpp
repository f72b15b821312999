/*
 * Sorts a subcommand's arguments into positionals and option values by the caller's rules.
 * ParseArgs stops at the first mistake and puts it in error, so callers must test that before they
 * use the rest.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::optional<std::string> ParsedArgs::Value(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

ParsedArgs ParseArgs(int argc, char** argv, std::initializer_list<OptionRule> rules) {
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" is positional, but "-5" is looked up as an option unless "--" came before it.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string value;
        bool inlineValue = false;
        const size_t eq = arg.find('=');
        // Split at the first '=', so "--csv=a=b" gives the value "a=b".
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        const OptionRule* rule = nullptr;
        for (const OptionRule& s : rules)
            if (arg == s.name) rule = &s;
        if (!rule) {
            parsed.error = "unknown option '" + arg + "'";
            return parsed;
        }
        if (rule->takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                parsed.error = "option '" + arg + "' needs a value";
                return parsed;
            }
            // The next argument is taken whatever it looks like, even if it starts with '-'.
            value = argv[++i];
        } else if (!rule->takesValue && inlineValue) {
            parsed.error = "option '" + arg + "' takes no value";
            return parsed;
        }
        // A repeated option keeps its last value; a bare flag is stored with an empty one so that
        // Has finds it.
        parsed.values[arg] = value;
    }
    return parsed;
}

bool ParseInt32(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    // Text left after the number, as in "12x", is refused, and value stays untouched on failure.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

int UsageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "velkorn %s: %s\nTry 'velkorn %s --help'.\n", command.c_str(), message.c_str(),
                 command.c_str());
    return kExitUsage;
}
