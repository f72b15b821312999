/*
 * Reads JSON by recursive descent over one shared cursor. ParseJson starts a Parser, whose Value
 * picks a branch from the first character and calls itself for members and items, so nesting in
 * the text becomes recursion. Each step leaves the cursor just past what it took, and a failure
 * returns false through every level. The JsonValue accessors then search or convert what was
 * stored.
 */
#include "support/json_value.h"

#include <charconv>
#include <cstdlib>

namespace {

struct Parser {
    const std::string& s;
    size_t i = 0;
    std::string error;

    void Blank() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
    }
    // Keeps the first message only, so an outer level cannot cover the cause found deeper down.
    // The false it returns lets callers fail in one statement.
    bool Fail(const std::string& what) {
        if (error.empty()) error = what + " at offset " + std::to_string(i);
        return false;
    }
    // compare() stops at the end of the text, so a cut-off "tru" is simply unequal to "true".
    bool Literal(const char* word) {
        const std::string w = word;
        if (s.compare(i, w.size(), w) != 0) return Fail("bad literal");
        i += w.size();
        return true;
    }
    // Appends to `out`, so callers pass an empty string. Bytes from 0x80 up are copied unchanged,
    // which keeps UTF-8 text intact.
    bool String(std::string& out) {
        if (i >= s.size() || s[i] != '"') return Fail("expected a string");
        ++i;
        while (i < s.size() && s[i] != '"') {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                out += s[i++];
                continue;
            }
            if (++i >= s.size()) return Fail("bad escape");
            const char e = s[i++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    if (i + 4 > s.size()) return Fail("bad \\u escape");
                    const unsigned code = std::strtoul(s.substr(i, 4).c_str(), nullptr, 16);
                    i += 4;
                    if (code >= 0x80) return Fail("only ASCII \\u escapes expected");
                    out += static_cast<char>(code);
                    break;
                }
                default:
                    return Fail("bad escape");
            }
        }
        if (i >= s.size()) return Fail("unterminated string");
        ++i;
        return true;
    }
    bool Value(JsonValue& v) {
        Blank();
        if (i >= s.size()) return Fail("expected a value");
        const char c = s[i];
        if (c == '{') {
            v.kind = JsonValue::kObject;
            ++i;
            Blank();
            if (i < s.size() && s[i] == '}') return ++i, true;
            for (;;) {
                Blank();
                std::string key;
                if (!String(key)) return false;
                Blank();
                if (i >= s.size() || s[i] != ':') return Fail("expected ':'");
                ++i;
                JsonValue member;
                if (!Value(member)) return false;
                // Duplicate keys are all kept, in order; lookup by key finds the first.
                v.members.emplace_back(key, std::move(member));
                Blank();
                if (i < s.size() && s[i] == ',') {
                    // The loop now demands another key, so a comma right before '}' fails in
                    // String.
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == '}') return ++i, true;
                return Fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            v.kind = JsonValue::kArray;
            ++i;
            Blank();
            if (i < s.size() && s[i] == ']') return ++i, true;
            for (;;) {
                JsonValue item;
                if (!Value(item)) return false;
                v.items.push_back(std::move(item));
                Blank();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == ']') return ++i, true;
                return Fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            v.kind = JsonValue::kString;
            return String(v.text);
        }
        if (c == 't') return v.kind = JsonValue::kBool, v.boolean = true, Literal("true");
        if (c == 'f') return v.kind = JsonValue::kBool, v.boolean = false, Literal("false");
        if (c == 'n') return v.kind = JsonValue::kNull, Literal("null");
        // Takes the run of number characters as text and leaves conversion to Number and Integer.
        // A character that starts no value, such as the ']' after a trailing comma, leaves the
        // cursor at `start` and fails.
        const size_t start = i;
        if (s[i] == '-') ++i;
        while (i < s.size() && (isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == 'e' ||
                                s[i] == 'E' || s[i] == '+' || s[i] == '-'))
            ++i;
        if (i == start) return Fail("unexpected character");
        v.kind = JsonValue::kNumber;
        v.text = s.substr(start, i - start);
        return true;
    }
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
    // Static, so the returned reference stays valid and lookups can be chained: ["a"]["b"] is a
    // null value even when "a" is missing. Has tells a missing key from a stored null.
    static const JsonValue kMissing;
    for (const auto& m : members)
        if (m.first == key) return m.second;
    return kMissing;
}

bool JsonValue::Has(const std::string& key) const {
    for (const auto& m : members)
        if (m.first == key) return true;
    return false;
}

double JsonValue::Number() const {
    double v = 0;
    // from_chars ignores the locale and leaves `v` alone on failure, so text that is no number, or
    // is out of range, reads as 0.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

long long JsonValue::Integer() const {
    long long v = 0;
    // Stops at the first character that is not part of an integer: "12.5" gives 12 and "1e3" gives
    // 1.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Expects a fresh `value`, since members and items are appended; after a failure it holds the part
// read so far.
bool ParseJson(const std::string& text, JsonValue& value, std::string& error) {
    Parser p{text, 0, {}};
    if (!p.Value(value)) return error = p.error, false;
    p.Blank();
    // For `{"a":1} x` the value ends at offset 7, the blank is skipped and offset 8 is reported.
    if (p.i != text.size()) return error = "text after the value at offset " + std::to_string(p.i), false;
    return true;
}
