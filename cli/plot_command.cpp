// velkorn plot: placeholder
#include "command_line.h"
#include "commands.h"
int PlotCommand(int, char**) { return kExitUsage; }
