/*
 * Writes JSON step by step into one string, with commas and line breaks added automatically. A
 * stack of open levels remembers whether each is still empty, and afterKey_ tells that a name is
 * waiting for its value. Values and keys pass through BeforeValue, which uses both to decide what
 * goes in front. Each Begin call needs its matching End call, and inside an object each value
 * needs a Key before it.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string JsonQuote(std::string_view utf8) {
    std::string out = "\"";
    for (const char ch : utf8) {
        // Compared as unsigned, so the bytes of multi-byte UTF-8 characters are not taken for
        // control characters and pass unchanged.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::NewLine() {
    // With no indent the output stays on one line.
    if (indent_ <= 0) return;
    out_ += '\n';
    out_.append(levels_.size() * static_cast<size_t>(indent_), ' ');
}

void JsonWriter::BeforeValue() {
    // A value after its key follows on the same line, and the key has already written any comma.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    NewLine();
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    levels_.push_back({true, true});
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // Must be read before the level is removed. The line break comes after the removal, so the
    // brace lines up with the enclosing level, and an empty object stays "{}".
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) NewLine();
    out_ += '}';
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    levels_.push_back({false, true});
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) NewLine();
    out_ += ']';
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    out_ += JsonQuote(key);
    out_ += indent_ > 0 ? ": " : ":";
    // Makes the next value skip its comma. Without an indent, Key("a"), Integer(1), Key("b") in a
    // new object give {"a":1,"b": so far.
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    out_ += JsonQuote(utf8);
    return *this;
}

JsonWriter& JsonWriter::OptionalString(const std::optional<std::string>& utf8) {
    return utf8 ? String(*utf8) : Null();
}

JsonWriter& JsonWriter::Number(double value) {
    // JSON has no NaN or infinity. This returns before BeforeValue because Null calls it itself,
    // and a second call would add a stray comma.
    if (!std::isfinite(value)) return Null();
    BeforeValue();
    char text[64];
    // Gives the shortest digits that read back as the same double, with a point whatever the
    // locale. No terminator is written, hence the append up to r.ptr.
    const auto r = std::to_chars(text, text + sizeof text, value);
    out_.append(text, r.ptr);
    return *this;
}

JsonWriter& JsonWriter::Integer(int64_t value) {
    BeforeValue();
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    out_.append(text, r.ptr);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}
