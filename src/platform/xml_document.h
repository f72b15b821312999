// A small XML reader for configuration documents that carry their content in attributes (the
// grid's channel model, .dmf). The document is data, never instructions: no DTD is processed
// (a DOCTYPE is passed over), no entity is expanded beyond the five predefined ones and
// numeric character references, nothing is fetched, and nesting depth and element count are
// bounded. It is tolerant where real files are careless (an attribute without a name or
// without a value is passed over, an unknown entity stays as written) and strict where the
// structure is broken: a document whose elements do not nest, or that ends inside one, gives a
// status and no tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct XmlAttribute {
    std::string name;   // local name: the namespace prefix before ':' removed
    std::string value;  // references decoded; the bytes otherwise as in the document
};

struct XmlElement {
    std::string name;                      // local name ("scl:Line" gives "Line")
    std::vector<XmlAttribute> attributes;  // without the namespace declarations (xmlns)
    std::vector<XmlElement> children;      // in document order; character data is not kept

    // Value of the first attribute of that local name, or null.
    const std::string* Attribute(std::string_view attributeName) const;
};

enum class XmlStatus {
    kOk,
    kNoElement,  // no root element (an empty file, or text only)
    kTruncated,  // the document ends inside a tag, a comment or an open element
    kMalformed,  // an end tag that closes no open element, a second root element, a stray '<'
    kTooDeep,    // nesting beyond the depth limit
    kTooLarge,   // more elements than the limit
};

struct XmlLimits {
    std::size_t maxDepth = 32;
    std::size_t maxElements = 200000;
};

struct XmlDocument {
    XmlStatus status = XmlStatus::kNoElement;
    XmlElement root;         // the root element when status is kOk, else empty
    std::string encoding;    // the declaration's encoding attribute as written, or empty
    std::size_t offset = 0;  // where the reader stopped when status is not kOk
};

XmlDocument ParseXml(std::string_view text, const XmlLimits& limits = {});
