#include "platform/standard_streams.h"

// The streams already carry bytes unchanged, and terminals take UTF-8.
void PrepareStandardStreams() {}
