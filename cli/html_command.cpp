// velkorn html: one self-contained page of an analysis.
#include "command_line.h"
#include "commands.h"
#include "html_page.h"
#include "picture_run.h"

int HtmlCommand(int argc, char** argv) {
    PictureRun run;
    std::string outPath;
    const int code = RunPicture("html", argc, argv, run, outPath);
    if (code != kExitDone) return code;
    return WriteOutputFile("html", outPath, RenderHtmlPage(run)) ? kExitDone : kExitOutput;
}
