// velkorn plot: the faulted unit's voltages and currents around the fault, as SVG.
#include "command_line.h"
#include "commands.h"
#include "picture_run.h"
#include "svg_plot.h"

int PlotCommand(int argc, char** argv) {
    PictureRun run;
    std::string outPath;
    const int code = RunPicture("plot", argc, argv, run, outPath);
    if (code != kExitDone) return code;
    return WriteOutputFile("plot", outPath, RenderSvg(run.picture)) ? kExitDone : kExitOutput;
}
