// velkorn: the command-line tool. It calls the library only through its exported entry points,
// exactly as a host program does, and shows what they return to a person in UTF-8.
#include <cstdio>
#include <cstring>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "platform/standard_streams.h"

// Options of the tool itself are tried first, then the command table. A command's return value
// becomes the exit code of the process.
int main(int argc, char** argv) {
    // Comes before the first output, so the help and usage texts below already go through the
    // prepared streams.
    PrepareStandardStreams();
    if (argc < 2) {
        std::fputs(HelpText(""), stderr);
        return kExitUsage;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(HelpText(""), stdout);
        return kExitDone;
    }
    if (command == "help") {
        const char* text = HelpText(argc > 2 ? argv[2] : "");
        // HelpText answers an unknown command name with null, which must be caught before the text
        // reaches fputs.
        if (!text) return UsageError("help", std::string("no command '") + argv[2] + "'");
        std::fputs(text, stdout);
        return kExitDone;
    }
    if (command == "--version") {
        std::printf("%s\n", VersionText());
        return kExitDone;
    }
    // Both spellings of analyse run the same function, but help is looked up under the spelling
    // that was typed.
    struct {
        const char* name;
        int (*run)(int, char**);
    } const commands[] = {{"analyse", AnalyseCommand},    {"analyze", AnalyseCommand},
                          {"locate", LocateCommand},      {"batch", BatchCommand},
                          {"plot", PlotCommand},          {"html", HtmlCommand},
                          {"configure", ConfigureCommand}};
    for (const auto& c : commands) {
        if (command != c.name) continue;
        // Help is looked for before the command runs, so it works without the recordings a command
        // would demand. The scan stops at "--", after which "-h" is an ordinary argument.
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--") == 0) break;
            if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
                std::fputs(HelpText(c.name), stdout);
                return kExitDone;
            }
        }
        // The command sees only its own arguments: "velkorn locate a.cfg b.cfg" has argc 4 and
        // passes on 2, starting at a.cfg.
        return c.run(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "velkorn: no command '%s'\nTry 'velkorn --help'.\n", command.c_str());
    return kExitUsage;
}
