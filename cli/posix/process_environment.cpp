/*
 * Wraps setenv with overwriting on, so an existing value is replaced.
 */
#include "process_environment.h"

#include <stdlib.h>

bool SetProcessEnvironment(const char* name, const char* value) { return setenv(name, value, 1) == 0; }
