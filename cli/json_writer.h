// A small streaming JSON writer: keys and values in order, commas and indentation kept by the
// writer. Strings must be UTF-8; numbers are written with the shortest digits that read back to
// the same double, whatever the process locale; a non-finite number is written as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
  public:
    // indent 0 writes everything on one line (JSON Lines).
    explicit JsonWriter(int indent = 2) : indent_(indent) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view utf8);
    JsonWriter& OptionalString(const std::optional<std::string>& utf8);
    JsonWriter& Number(double value);
    JsonWriter& Integer(int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    const std::string& Text() const { return out_; }

  private:
    void BeforeValue();
    void NewLine();

    struct Level {
        bool object;
        bool empty;
    };
    std::string out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
    int indent_;
};

// The text as a JSON string literal, quotes included.
std::string JsonQuote(std::string_view utf8);
