#include "process_environment.h"

#include <stdlib.h>

// _putenv_s changes the C runtime's copy, which the library's getenv reads.
bool SetProcessEnvironment(const char* name, const char* value) { return _putenv_s(name, value) == 0; }
