#include "process_environment.h"

#include <stdlib.h>

#include <string>

// _putenv changes the C runtime's copy (it copies the text), which the library's getenv reads.
bool SetProcessEnvironment(const char* name, const char* value) {
    return _putenv((std::string(name) + "=" + value).c_str()) == 0;
}
