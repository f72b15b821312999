// Sets an environment variable of the tool's own process, where the library reads what the
// command line asked for (VELKORN_CFG_ENCODING: the .CFG's text encoding).
#pragma once

// False when the variable cannot be set.
bool SetProcessEnvironment(const char* name, const char* value);
