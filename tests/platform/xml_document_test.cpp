/*
 * Feeds short XML texts to ParseXml and checks the status and the element tree that come back.
 * Names are looked up without their namespace prefix, and Attribute gives a pointer that is null
 * when the element has no such attribute. Slips inside a tag are tolerated and still give kOk,
 * while broken nesting, a text that ends early or an exceeded limit gives its own status.
 */
#include "platform/xml_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlDocument, ReadsElementsAndAttributesByLocalName) {
    // The byte order mark, the DOCTYPE with a '>' inside its brackets, the comment and the CDATA
    // section all hold text that a simple scan for tags could trip over. None of them may add an
    // element, so the root ends up with just two children.
    const XmlDocument doc = ParseXml(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE m [ <!ENTITY big \"xxxxxxxx\"> ]>\n"
        "<!-- a comment <with> tags -->\n"
        "<scl:Model xmlns:scl=\"urn:x\" a='1' b=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x4E2D;&big;\">\n"
        "  text <![CDATA[ <ignored/> ]]>\n"
        "  <scl:Line idx=\"3\"><scl:RX r1=\"0.5\"/></scl:Line>\n"
        "  <Other/>\n"
        "</scl:Model>\n");
    ASSERT_EQ(doc.status, XmlStatus::kOk);
    EXPECT_EQ(doc.encoding, "UTF-8");
    EXPECT_EQ(doc.root.name, "Model");
    ASSERT_NE(doc.root.Attribute("a"), nullptr);
    EXPECT_EQ(*doc.root.Attribute("a"), "1");
    // The predefined entities and character references decoded; any other entity left as written.
    EXPECT_EQ(*doc.root.Attribute("b"), "<&>\"'A\xE4\xB8\xAD&big;");
    // The declaration xmlns:scl must not turn up as an attribute under its local name.
    EXPECT_EQ(doc.root.Attribute("scl"), nullptr);
    // Fatal, since the lines below index into the children.
    ASSERT_EQ(doc.root.children.size(), 2u);
    EXPECT_EQ(doc.root.children[0].name, "Line");
    ASSERT_EQ(doc.root.children[0].children.size(), 1u);
    EXPECT_EQ(*doc.root.children[0].children[0].Attribute("r1"), "0.5");
    EXPECT_EQ(doc.root.children[1].name, "Other");
}

// What real files get wrong inside a tag is passed over; the rest of the element stays.
TEST(XmlDocument, PassesOverAttributesWithoutNameOrValue) {
    const XmlDocument doc =
        ParseXml("<Line =\"lost\" line_name=\"L1\" flag selected LinLen=12 bus_ID = '2' />");
    ASSERT_EQ(doc.status, XmlStatus::kOk);
    // Kept are line_name, the unquoted LinLen and bus_ID with spaces around its '='. The value
    // without a name and the bare words flag and selected are dropped.
    ASSERT_EQ(doc.root.attributes.size(), 3u);
    EXPECT_EQ(*doc.root.Attribute("line_name"), "L1");
    EXPECT_EQ(*doc.root.Attribute("LinLen"), "12");
    EXPECT_EQ(*doc.root.Attribute("bus_ID"), "2");
    EXPECT_EQ(doc.root.Attribute("flag"), nullptr);
}

TEST(XmlDocument, BrokenStructureGivesAStatusAndNoTree) {
    const struct {
        const char* text;
        XmlStatus status;
    } cases[] = {
        {"", XmlStatus::kNoElement},
        {"<?xml version=\"1.0\"?>  just text", XmlStatus::kNoElement},
        {"<a><b></b>", XmlStatus::kTruncated},
        {"<a b=\"open", XmlStatus::kTruncated},
        {"<a><!-- never closed", XmlStatus::kTruncated},
        {"<a", XmlStatus::kTruncated},
        {"<a></b>", XmlStatus::kMalformed},
        {"<a><b></a></b>", XmlStatus::kMalformed},
        {"<a/><b/>", XmlStatus::kMalformed},
        {"<a>< b/></a>", XmlStatus::kMalformed},
        {"</a>", XmlStatus::kMalformed},
    };
    for (const auto& c : cases) {
        const XmlDocument doc = ParseXml(c.text);
        EXPECT_EQ(doc.status, c.status) << c.text;
        // In a case such as <a><b></b> two elements were read before the error, yet the root must
        // come back empty.
        EXPECT_TRUE(doc.root.name.empty() && doc.root.children.empty()) << c.text;
    }
}

TEST(XmlDocument, DepthAndElementCountAreBounded) {
    std::string deep;
    // None of the 33 elements is closed, so the depth limit has to be reported ahead of
    // kTruncated.
    for (int i = 0; i < 33; ++i) deep += "<e>";
    EXPECT_EQ(ParseXml(deep).status, XmlStatus::kTooDeep);
    std::string wide = "<r>";
    for (int i = 0; i < 20; ++i) wide += "<c/>";
    wide += "</r>";
    XmlLimits limits;
    // The root counts too: r and its 20 children make 21 elements, one too many for a limit of 20
    // and just allowed by 21.
    limits.maxElements = 20;
    EXPECT_EQ(ParseXml(wide, limits).status, XmlStatus::kTooLarge);
    limits.maxElements = 21;
    EXPECT_EQ(ParseXml(wide, limits).status, XmlStatus::kOk);
}

}  // namespace
