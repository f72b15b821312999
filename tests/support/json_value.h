// A small JSON reader for the tests of the tool's output: objects keep their key order,
// numbers keep their text (so a test can read them back exactly).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct JsonValue {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool boolean = false;
    std::string text;  // number text or decoded string
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    const JsonValue& operator[](const std::string& key) const;  // a null value when missing
    const JsonValue& operator[](size_t i) const { return items.at(i); }
    bool Has(const std::string& key) const;
    double Number() const;
    long long Integer() const;
};

// False with a message when the text is not one JSON value (surrounding blanks allowed).
bool ParseJson(const std::string& text, JsonValue& value, std::string& error);
