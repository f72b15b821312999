// Reading the brief files back in the tests: the table's rows and cells, and the XML document
// through a real XML parser (xmllint of libxml2, which knows the GB2312 declaration).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interface/result_records.h"
#include "support/gbk.h"

namespace brief_checks {

using Block = std::array<double, 16>;
// Offsets of the three phasor blocks in the record.
constexpr size_t kBlockOffsets[3] = {458, 586, 714};

// The table's rows as written (without their CR LF); the file must end in CR LF.
inline std::vector<std::string> Rows(const std::string& bytes) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        rows.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "text after the last line end";
    return rows;
}

// The value cell of a label row: bytes 18 to the right border, trailing blanks removed.
inline std::string Cell(const std::string& row) {
    if (row.size() < 18) return "<short row>";
    std::string cell = row.substr(18, row.size() >= 96 ? 96 - 18 : std::string::npos);
    cell.erase(cell.find_last_not_of(' ') + 1);
    return cell;
}

inline bool HaveXmllint() { return std::system("xmllint --version >/dev/null 2>&1") == 0; }

inline bool WellFormed(const std::string& path) {
    return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
}

// The string value of an XPath expression, converted back to the document's GBK.
inline std::string XPathText(const std::string& path, const std::string& xpath) {
    const std::string command = "xmllint --xpath 'string(" + xpath + ")' '" + path + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return "<xmllint did not run>";
    std::string out;
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return Gbk(out);
}

inline double XPathNumber(const std::string& path, const std::string& xpath) {
    const std::string text = XPathText(path, xpath);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(end != text.c_str() && *end == '\0') << xpath << " = '" << text << "'";
    return v;
}

inline std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Every value of the document, read back by the parser, equals the record's (numbers to the
// precision they are printed with).
inline void ExpectXmlCarriesRecord(const std::string& path, const BriefReportRecord& r) {
    ASSERT_TRUE(WellFormed(path));
    const std::string root = "/RecorderReport";
    EXPECT_EQ(XPathText(path, root + "/@Desc"), Gbk("录波简报"));
    EXPECT_EQ(XPathText(path, root + "/SubStation/@value"), Field(r.SubStation, 32));
    EXPECT_EQ(XPathText(path, root + "/Recorder/@value"), Field(r.Recorder, 32));
    EXPECT_EQ(XPathText(path, root + "/Bay/@value"), Field(r.Bay, 32));
    EXPECT_EQ(XPathText(path, root + "/FPT/@value"), Field(r.FPT, 8));
    EXPECT_EQ(XPathText(path, root + "/FPT/Phrase/@value"), Field(r.Phrase, 8));
    EXPECT_EQ(XPathText(path, root + "/FPT/Grounded/@value"), r.Grounded ? "TRUE" : "FALSE");
    EXPECT_EQ(XPathText(path, root + "/JPT/@value"), Field(r.JPT, 8));
    EXPECT_EQ(XPathText(path, root + "/JPT/Phrase/@value"), Field(r.JPT, 8));
    EXPECT_EQ(XPathText(path, root + "/Range/@value"), Field(r.Range, 16));
    EXPECT_EQ(XPathText(path, root + "/CHZ/@value"), r.CHZ ? "TRUE" : "FALSE");
    EXPECT_EQ(XPathText(path, root + "/Breaker/@value"), r.Breaker ? "TRUE" : "FALSE");
    EXPECT_EQ(XPathText(path, root + "/DIG/@value"), r.DIG ? "TRUE" : "FALSE");
    EXPECT_EQ(XPathText(path, root + "/Result/@value"), "FALSE");

    const double ret = r.RET, duration = r.Duration, position = r.Position, chzTime = r.CHZTime;
    const double faultI = r.FaultI, faultU = r.FaultU;
    EXPECT_NEAR(XPathNumber(path, root + "/RET/@value"), ret, 0.05);
    EXPECT_NEAR(XPathNumber(path, root + "/Duration/@value"), duration, 0.05);
    EXPECT_NEAR(XPathNumber(path, root + "/Position/@value"), position, 0.0005);
    EXPECT_NEAR(XPathNumber(path, root + "/CHZTime/@value"), chzTime, 0.05);
    EXPECT_NEAR(XPathNumber(path, root + "/FaultValue/I/@value"), faultI, 0.0005);
    EXPECT_NEAR(XPathNumber(path, root + "/FaultValue/U/@value"), faultU, 0.0005);

    const char* blocks[3] = {"CycBefort", "Cyc1After", "Cyc2After"};
    const char* quantities[8] = {"Ia", "Ib", "Ic", "I0", "Ua", "Ub", "Uc", "U0"};
    for (size_t b = 0; b < 3; ++b) {
        Block values;
        std::memcpy(values.data(), reinterpret_cast<const char*>(&r) + kBlockOffsets[b], sizeof values);
        for (size_t q = 0; q < 8; ++q) {
            const std::string element = root + "/" + blocks[b] + "/" + quantities[q];
            EXPECT_NEAR(XPathNumber(path, element + "/@value"), values[2 * q], 0.0005) << element;
            EXPECT_NEAR(XPathNumber(path, element + "/@angle"), values[2 * q + 1], 0.0005) << element;
        }
    }
}

}  // namespace brief_checks
