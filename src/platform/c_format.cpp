/*
 * Formats printf-style text into a std::string, with std::to_chars producing the digits, so the
 * decimal point does not follow the program's locale. AppendFormatCV walks the format, copies
 * literal runs and lets ReadSpec parse each conversion; the value then goes through EmitInteger or
 * EmitFloating, or directly to Emit, which does the padding. One va_list is shared by reference
 * along this path, so arguments must be read strictly in format order: '*' width, '*' precision,
 * then the value. FormatCV, FormatC and PrintC are wrappers around that walk.
 */
#include "platform/c_format.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace {

// One conversion of the format (flags, width, precision), as read from it.
struct FormatField {
    bool left = false;   // '-'
    bool plus = false;   // '+'
    bool space = false;  // ' '
    bool alt = false;    // '#'
    bool zero = false;   // '0'
    int width = 0;
    int precision = -1;  // -1: none given
    // BigL matters only to the floating conversions; the integer readers treat it like None and
    // read an int.
    enum class Length { None, Hh, H, L, Ll, J, Z, T, BigL } length = Length::None;
};

// Writes prefix (sign, "0x") and body into out, padded to the field width: blanks before, blanks
// after with '-', or zeros between prefix and body where zeroPad allows it.
void Emit(std::string& out, const FormatField& field, std::string_view prefix, std::string_view body,
          bool zeroPad) {
    const std::size_t length = prefix.size() + body.size();
    const std::size_t width = field.width > 0 ? static_cast<std::size_t>(field.width) : 0;
    // Compared before subtracting because the sizes are unsigned and would wrap. Text longer than
    // the width is written whole, never cut.
    const std::size_t fill = width > length ? width - length : 0;
    if (field.left) {
        out.append(prefix).append(body).append(fill, ' ');
    } else if (zeroPad) {
        out.append(prefix).append(fill, '0').append(body);
    } else {
        out.append(fill, ' ').append(prefix).append(body);
    }
}

// Digits of an unsigned magnitude in the given base.
std::string_view Digits(char (&buffer)[72], unsigned long long value, int base, bool upper) {
    // The result is a view into the caller's buffer, which must outlive it. 72 characters are
    // ample: a 64-bit value has at most 22 octal digits.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    if (upper)
        for (char* p = buffer; p != r.ptr; ++p)
            if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
    return std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

// Builds the number in two pieces, the prefix (sign or 0x) and the body (precision zeros plus
// digits), so that Emit can put width zeros between them. For "%+.3d" and 7 the digits "7" become
// the body "007" behind the prefix "+", giving "+007".
void EmitInteger(std::string& out, const FormatField& field, char conversion, bool negative,
                 unsigned long long magnitude) {
    char buffer[72];
    const bool isSigned = conversion == 'd' || conversion == 'i';
    const int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    std::string_view digits = Digits(buffer, magnitude, base, conversion == 'X');
    // An explicit precision of 0 writes no digit for the value 0.
    if (field.precision == 0 && magnitude == 0) digits = std::string_view();

    std::string body;
    if (field.precision > 0 && digits.size() < static_cast<std::size_t>(field.precision))
        body.assign(static_cast<std::size_t>(field.precision) - digits.size(), '0');
    body.append(digits);
    // Tested after the precision zeros are in place, so one of them can serve as the octal marker:
    // "%#.3o" of 8 is already "010" and gains nothing. An empty body, from "%#.0o" of 0, becomes
    // "0".
    if (conversion == 'o' && field.alt && (body.empty() || body[0] != '0')) body.insert(body.begin(), '0');

    std::string_view prefix;
    if (isSigned) {
        prefix = negative ? "-" : field.plus ? "+" : field.space ? " " : "";
    } else if (field.alt && magnitude != 0 && base == 16) {
        prefix = conversion == 'X' ? "0X" : "0x";
    }
    // A given precision switches zero padding off for integers. "%05d" of -42 has prefix "-" and
    // body "42", so two zeros go between them: "-0042"; "%05.2d" pads with blanks instead.
    Emit(out, field, prefix, body, field.zero && !field.left && field.precision < 0);
}

// to_chars of a non-negative finite value into a growing buffer.
template <typename T>
std::string ToChars(T value, std::chars_format format, int precision) {
    // Covers the precision plus a short integer part. Large values in fixed form need more and go
    // round the loop again.
    std::vector<char> buffer(static_cast<std::size_t>(precision) + 64);
    for (;;) {
        const std::to_chars_result r =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
        if (r.ec == std::errc())
            return std::string(buffer.data(), static_cast<std::size_t>(r.ptr - buffer.data()));
        // 1e300 at precision 6 has 301 integer digits, too many for the first 70 characters, and
        // fits the 5140 of the second attempt.
        buffer.resize(buffer.size() * 2 + 5000);
    }
}

// Decimal exponent of the scientific form "d.ddde+XX".
int ExponentOf(const std::string& scientific) {
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    if (e != std::string::npos) {
        const char* first = scientific.data() + e + 1;
        // from_chars accepts a minus sign but not a plus, so "e+07" has to be read from the 7.
        if (*first == '+') ++first;
        std::from_chars(first, scientific.data() + scientific.size(), exponent);
    }
    return exponent;
}

// Splits the value into sign and magnitude, turns the magnitude into text in the style of the
// conversion, then applies letter case and padding. The sign comes from signbit rather than a
// comparison, so negative zero prints as "-0.000000" with "%f".
template <typename T>
void EmitFloating(std::string& out, const FormatField& field, char conversion, T value) {
    const bool upper = conversion >= 'A' && conversion <= 'Z';
    const char kind = static_cast<char>(upper ? conversion - 'A' + 'a' : conversion);
    const bool negative = std::signbit(value);
    const std::string_view sign = negative ? "-" : field.plus ? "+" : field.space ? " " : "";

    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        // Infinities and NaNs are padded with blanks even when the '0' flag is set, since zeros
        // would make no sense before a word.
        Emit(out, field, sign, text, false);
        return;
    }

    const T magnitude = negative ? -value : value;
    int precision = field.precision < 0 ? 6 : field.precision;
    std::string body;
    if (kind == 'f') {
        body = ToChars(magnitude, std::chars_format::fixed, precision);
        if (field.alt && precision == 0) body += '.';
    } else if (kind == 'e') {
        body = ToChars(magnitude, std::chars_format::scientific, precision);
        if (field.alt && precision == 0) body.insert(body.find('e'), 1, '.');
    } else {
        // For 'g' the precision counts significant digits, so 0 is taken as 1; the alternative
        // form below also needs precision - 1 not to be negative.
        if (precision == 0) precision = 1;
        if (!field.alt) {
            body = ToChars(magnitude, std::chars_format::general, precision);
        } else {
            // The alternative form keeps the trailing zeros and the point: the style the plain
            // form would choose, at its precision, without the zeros removed.
            const std::string scientific = ToChars(magnitude, std::chars_format::scientific, precision - 1);
            // Read from the rounded text, because rounding can raise the exponent: 999999.7 at six
            // digits is "1.00000e+06", so the exponent is 6, not 5.
            const int exponent = ExponentOf(scientific);
            // "%#g" of 100.0 has precision 6 and exponent 2, so it is written in fixed form with 6
            // - 1 - 2 = 3 decimals: "100.000".
            if (exponent < precision && exponent >= -4) {
                body = ToChars(magnitude, std::chars_format::fixed, precision - 1 - exponent);
                if (body.find('.') == std::string::npos) body += '.';
            } else {
                body = scientific;
                if (body.find('.') == std::string::npos) body.insert(body.find('e'), 1, '.');
            }
        }
    }
    // For a finite value the exponent mark is the only letter in the body.
    if (upper)
        for (char& c : body)
            if (c == 'e') c = 'E';
    // Unlike the integers, a precision does not cancel zero padding here: "%08.2f" of -3.14159
    // gives "-0003.14".
    Emit(out, field, sign, body, field.zero && !field.left);
}

// Reads a signed argument of the specified length, as its sign and magnitude.
void SignedArgument(const FormatField& field, va_list& args, bool& negative, unsigned long long& magnitude) {
    long long v = 0;
    switch (field.length) {
        case FormatField::Length::Hh:
            // Types narrower than int arrive promoted, so an int must be read and then narrowed:
            // "%hhd" with 300 prints 44.
            v = static_cast<signed char>(va_arg(args, int));
            break;
        case FormatField::Length::H:
            v = static_cast<short>(va_arg(args, int));
            break;
        case FormatField::Length::L:
            v = va_arg(args, long);
            break;
        case FormatField::Length::Ll:
            v = va_arg(args, long long);
            break;
        case FormatField::Length::J:
            v = static_cast<long long>(va_arg(args, std::intmax_t));
            break;
        case FormatField::Length::Z:
            v = static_cast<long long>(va_arg(args, std::make_signed_t<std::size_t>));
            break;
        case FormatField::Length::T:
            v = static_cast<long long>(va_arg(args, std::ptrdiff_t));
            break;
        default:
            v = va_arg(args, int);
            break;
    }
    negative = v < 0;
    // Negating in unsigned arithmetic also works for the lowest long long, whose magnitude does
    // not fit the signed type.
    magnitude = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

// Reads the argument at the width named by the length modifier and widens it without sign
// extension, so "%hhu" given -1 yields 255.
unsigned long long UnsignedArgument(const FormatField& field, va_list& args) {
    switch (field.length) {
        case FormatField::Length::Hh:
            return static_cast<unsigned char>(va_arg(args, unsigned));
        case FormatField::Length::H:
            return static_cast<unsigned short>(va_arg(args, unsigned));
        case FormatField::Length::L:
            return va_arg(args, unsigned long);
        case FormatField::Length::Ll:
            return va_arg(args, unsigned long long);
        case FormatField::Length::J:
            return static_cast<unsigned long long>(va_arg(args, std::uintmax_t));
        case FormatField::Length::Z:
            return va_arg(args, std::size_t);
        case FormatField::Length::T:
            return static_cast<unsigned long long>(
                static_cast<std::make_unsigned_t<std::ptrdiff_t>>(va_arg(args, std::ptrdiff_t)));
        default:
            return va_arg(args, unsigned);
    }
}

int ReadNumber(const char*& p) {
    long long n = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops growing once nine digits are held, so the result is at most 999999999 and fits an
        // int. Further digits are still consumed, keeping the parse aligned; no digits at all give
        // 0, which makes "%.f" mean precision 0.
        if (n < 100000000) n = n * 10 + (*p - '0');
        ++p;
    }
    return static_cast<int>(n);
}

// Parses the conversion after '%' (p at its first character) and advances p past the length
// modifier, leaving it at the conversion character. Width and precision given as '*' are taken
// from the arguments.
FormatField ReadSpec(const char*& p, va_list& args) {
    FormatField field;
    // Flags come in any order and may repeat. A '0' met here is always a flag, so in "%08d" the
    // width read afterwards is 8.
    for (;; ++p) {
        if (*p == '-')
            field.left = true;
        else if (*p == '+')
            field.plus = true;
        else if (*p == ' ')
            field.space = true;
        else if (*p == '#')
            field.alt = true;
        else if (*p == '0')
            field.zero = true;
        else
            break;
    }
    if (*p == '*') {
        ++p;
        const int w = va_arg(args, int);
        // A negative '*' width means the '-' flag with the absolute value: -8 is left-aligned in
        // 8. INT32_MIN cannot be negated in an int and becomes no width.
        if (w < 0) {
            field.left = true;
            field.width = w == INT32_MIN ? 0 : -w;
        } else {
            field.width = w;
        }
    } else {
        field.width = ReadNumber(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            const int q = va_arg(args, int);
            // A negative '*' precision counts as none given, so the conversion's default applies.
            field.precision = q < 0 ? -1 : q;
        } else {
            field.precision = ReadNumber(p);
        }
    }
    switch (*p) {
        case 'h':
            field.length = p[1] == 'h' ? FormatField::Length::Hh : FormatField::Length::H;
            p += p[1] == 'h' ? 2 : 1;
            break;
        case 'l':
            field.length = p[1] == 'l' ? FormatField::Length::Ll : FormatField::Length::L;
            p += p[1] == 'l' ? 2 : 1;
            break;
        case 'j':
            field.length = FormatField::Length::J;
            ++p;
            break;
        case 'z':
            field.length = FormatField::Length::Z;
            ++p;
            break;
        case 't':
            field.length = FormatField::Length::T;
            ++p;
            break;
        case 'L':
            field.length = FormatField::Length::BigL;
            ++p;
            break;
        default:
            break;
    }
    return field;
}

}  // namespace

void AppendFormatCV(std::string& out, const char* format, va_list args) {
    va_list ap;
    // Works on a copy, so the caller's list is not advanced and the va_end below closes only this
    // copy.
    va_copy(ap, args);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            const std::size_t run = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
            out.append(p, run);
            p += run;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        const FormatField field = ReadSpec(p, ap);
        const char conversion = *p;
        // A format that ends inside a conversion leaves p on the terminator, so the outer loop
        // stops there instead of stepping past it.
        if (conversion != '\0') ++p;
        switch (conversion) {
            case 'd':
            case 'i': {
                bool negative = false;
                unsigned long long magnitude = 0;
                SignedArgument(field, ap, negative, magnitude);
                EmitInteger(out, field, conversion, negative, magnitude);
                break;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                EmitInteger(out, field, conversion, false, UnsignedArgument(field, ap));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                // A float passed through the variable arguments arrives as a double, so only 'L'
                // needs a different type.
                if (field.length == FormatField::Length::BigL)
                    EmitFloating(out, field, conversion, va_arg(ap, long double));
                else
                    EmitFloating(out, field, conversion, va_arg(ap, double));
                break;
            case 'c': {
                const char c = static_cast<char>(va_arg(ap, int));
                // The explicit length of 1 lets a zero character be written into the output like
                // any other.
                Emit(out, field, "", std::string_view(&c, 1), false);
                break;
            }
            case 's': {
                const char* s = va_arg(ap, const char*);
                if (!s) s = "(null)";
                std::size_t length = 0;
                if (field.precision < 0) {
                    length = std::strlen(s);
                } else {
                    // The search never looks beyond the precision, so "%.3s" works on three
                    // characters with no terminator after them.
                    const void* end = std::memchr(s, '\0', static_cast<std::size_t>(field.precision));
                    length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - s)
                                 : static_cast<std::size_t>(field.precision);
                }
                Emit(out, field, "", std::string_view(s, length), false);
                break;
            }
            // Also reached when the format ends early: "50%" copies the lone percent sign. No
            // value argument is read here, only what a '*' has already taken.
            default:
                // Not a conversion this formatter writes: the conversion is copied as it stands.
                out.append(start, static_cast<std::size_t>(p - start));
                break;
        }
    }
    va_end(ap);
}

std::string FormatCV(const char* format, va_list args) {
    std::string out;
    AppendFormatCV(out, format, args);
    return out;
}

std::string FormatC(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = FormatCV(format, args);
    va_end(args);
    return s;
}

// Formats the whole text first and writes it in one call, returning the byte count, or -1 on a
// short write. A null file also gives -1 before anything is formatted, so callers such as
// PrepareUnitAnalysis can pass their report handle without testing it.
int PrintC(std::FILE* file, const char* format, ...) {
    if (!file) return -1;
    va_list args;
    va_start(args, format);
    const std::string s = FormatCV(format, args);
    va_end(args);
    return std::fwrite(s.data(), 1, s.size(), file) == s.size() ? static_cast<int>(s.size()) : -1;
}
