#include "platform/utf8_to_gbk.h"

#include <gtest/gtest.h>

#include "support/gbk.h"

namespace {

// The library's table against the C library's converter on the names real channel models
// carry, and '?' for what GBK cannot hold or what is not UTF-8.
TEST(Utf8ToGbk, NamesOfRealModelsConvertAsTheCLibraryDoes) {
    for (const char* name : {"XX站", "220kV线路故障", "35kV母线ⅠU", "1号主变", "hh1x", "°±×÷", "，（）"})
        EXPECT_EQ(GbkFromUtf8(name), Gbk(name)) << name;
}

TEST(Utf8ToGbk, WhatGbkCannotHoldBecomesAQuestionMark) {
    const struct {
        const char* utf8;
        const char* gbk;
    } cases[] = {
        {"a€b", "a?b"},             // not in GBK
        {"\xF0\x9F\x98\x80", "?"},  // beyond the basic plane
        {"x\xC3", "x?"},            // a sequence cut at the end
        {"\xC0\xAF", "??"},         // an overlong form of '/'
        {"\xED\xA0\x80", "???"},    // a surrogate
        {"\x80", "?"},              // a continuation byte alone
        {"\xE7\xAB", "??"},         // a three-byte sequence short of one byte
        {"Ab9_-", "Ab9_-"},         // ASCII unchanged
    };
    for (const auto& c : cases) EXPECT_EQ(GbkFromUtf8(c.utf8), c.gbk) << c.utf8;
}

}  // namespace
