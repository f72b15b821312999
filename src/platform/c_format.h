// printf-style formatting that never consults a locale or the C runtime's printf: every number
// of every report is written by this one formatter, on std::to_chars, so a decimal point is a
// point and the digits (exact ties such as 102.25 at one decimal included) are the same on every
// platform and in every host process, whatever locale it has set. It keeps no state and is safe
// to call from any thread.
//
// The conversions are those of C's printf with its width, precision and flag rules:
//   flags - + space # 0; width and precision as digits or *; length modifiers hh h l ll j z t L;
//   d i u o x X c s f F e E g G %.
// Floating-point values are rounded correctly from their exact binary value, ties to even (what
// glibc's printf does in its default rounding mode). A conversion outside this set is copied to
// the output as written.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// GCC's own archetype keeps the C99 checks also where the platform's printf is another one.
#if defined(__GNUC__) && !defined(__clang__)
#define VELKORN_PRINTF_LIKE(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define VELKORN_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#endif

// Formats into a string.
std::string FormatC(const char* format, ...) VELKORN_PRINTF_LIKE(1, 2);
std::string FormatCV(const char* format, va_list args);
// Appends the formatted text to out.
void AppendFormatCV(std::string& out, const char* format, va_list args);
// Formats onto a stream; returns the number of bytes written or a negative value.
int PrintC(std::FILE* file, const char* format, ...) VELKORN_PRINTF_LIKE(2, 3);
