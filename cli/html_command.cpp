#include "command_line.h"
#include "commands.h"
int HtmlCommand(int, char**) { return kExitUsage; }
