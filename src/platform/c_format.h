// printf-style formatting in the C locale, whatever locale the host program has set: the
// numbers of the reports always use a decimal point.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// Formats into a string.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCV(const char* format, va_list args);
// Formats onto a stream; returns the number of bytes written or a negative value.
int PrintC(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
