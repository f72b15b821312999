/*
 * Reads XML into a tree of elements and attributes in a single forward pass, without recursion.
 * One position moves through the text; the main loop jumps from '<' to '<', skips comments, CDATA,
 * processing instructions and the DOCTYPE, and keeps a stack of open elements to place children
 * and match end tags. Character data between tags is not kept. Errors come back as a status with
 * the offset where reading stopped, and limits on element count and depth bound the tree.
 */
#include "platform/xml_document.h"

#include <cstdint>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A byte that ends a name: blanks, the tag's punctuation and quotes.
bool EndsName(char c) {
    return IsSpace(c) || c == '=' || c == '>' || c == '/' || c == '<' || c == '"' || c == '\'';
}

// The part after the last colon: "a:b" gives "b", a name without a colon stays whole. Prefixes are
// dropped without being resolved to a namespace.
std::string LocalName(std::string_view qualified) {
    const std::size_t colon = qualified.rfind(':');
    return std::string(colon == std::string_view::npos ? qualified : qualified.substr(colon + 1));
}

// Takes code points up to U+10FFFF; NumericReference has already refused surrogates and larger
// values. U+1F600 becomes F0 9F 98 80.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A numeric character reference's digits ("#65", "#x41") as a code point; false when they
// name no character (empty, not digits, zero, a surrogate, beyond U+10FFFF).
bool NumericReference(std::string_view body, uint32_t& code) {
    if (body.size() < 2 || body[0] != '#') return false;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // Eight digits at most keep `value` within 32 bits, since eight hex digits reach just
    // 0xFFFFFFFF; the range check below can then rely on it.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t value = 0;
    for (char c : digits) {
        uint32_t d;
        if (c >= '0' && c <= '9') {
            d = static_cast<uint32_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            d = static_cast<uint32_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            d = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
        value = value * (hex ? 16u : 10u) + d;
    }
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    code = value;
    return true;
}

// An attribute value with its references decoded. A reference the reader does not know (any
// named entity beyond the five predefined ones) stays as written: nothing is ever expanded.
std::string DecodeValue(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const std::size_t semicolon = raw.find(';', i + 1);
        // The longest numeric reference accepted, "#x" and eight digits, puts the semicolon 11
        // places after the '&'. A semicolon further away belongs to other text, so the '&' is
        // taken literally.
        if (semicolon == std::string_view::npos || semicolon - i > 12) {
            out += '&';
            continue;
        }
        const std::string_view body = raw.substr(i + 1, semicolon - i - 1);
        uint32_t code = 0;
        if (body == "lt") {
            out += '<';
        } else if (body == "gt") {
            out += '>';
        } else if (body == "amp") {
            out += '&';
        } else if (body == "quot") {
            out += '"';
        } else if (body == "apos") {
            out += '\'';
        } else if (NumericReference(body, code)) {
            AppendUtf8(out, code);
        } else {
            // Only the '&' is written; the following rounds copy the rest, so "&foo;" comes out as
            // it went in.
            out += '&';
            continue;
        }
        // Resuming after the semicolon means that decoded text is not decoded again: "&amp;lt;"
        // gives "&lt;", not "<".
        i = semicolon;
    }
    return out;
}

// One parse of one text: pos_ starts at 0 and is not reset, so Run is called once per object. Its
// methods share pos_, which stays between 0 and the text's size. text_ is a view, so the caller's
// text must outlive the parse.
class Parser {
  public:
    Parser(std::string_view text, const XmlLimits& limits) : text_(text), limits_(limits) {}

    XmlDocument Run() {
        XmlDocument doc;
        doc.status = Parse(doc);
        // On success this is the text's size; on failure, the place where reading stopped.
        doc.offset = pos_;
        // A failed parse hands out no partial tree; the encoding, if it was read, stays.
        if (doc.status != XmlStatus::kOk) doc.root = XmlElement{};
        return doc;
    }

  private:
    // substr shortens at the end of the text, so a remainder shorter than `s` compares unequal.
    bool StartsWith(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

    // Moves past the next occurrence of `end`; false when the text ends first.
    bool SkipPast(std::string_view end) {
        const std::size_t found = text_.find(end, pos_);
        if (found == std::string_view::npos) {
            // Moving to the end makes the reported offset of an unclosed construct the text's
            // size.
            pos_ = text_.size();
            return false;
        }
        pos_ = found + end.size();
        return true;
    }

    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    }

    // May return an empty view without moving, when pos_ is at a byte that ends a name; callers
    // must handle that or they would not advance.
    std::string_view Name() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !EndsName(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // A DOCTYPE with its internal subset, passed over unread.
    bool SkipDoctype() {
        // A '>' ends the DOCTYPE only outside quotes and brackets. In <!DOCTYPE a [<!ENTITY b
        // "]>">]> the quoted "]>" is ignored, the next '>' is still inside the bracket, and the
        // last one ends it.
        int brackets = 0;
        char quote = 0;
        for (; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++pos_;
                return true;
            }
        }
        return false;
    }

    // The declaration <?xml ... ?>: only its encoding is kept.
    bool ReadDeclaration(XmlDocument& doc) {
        // pos_ is at the "<?xml", and SkipPast moves it beyond "?>", so the value is then looked
        // for inside the declaration alone.
        const std::size_t start = pos_;
        if (!SkipPast("?>")) return false;
        const std::string_view body = text_.substr(start, pos_ - start);
        const std::size_t at = body.find("encoding");
        if (at == std::string_view::npos) return true;
        std::size_t i = body.find_first_of("\"'", at);
        if (i == std::string_view::npos) return true;
        // The value ends at the same kind of quote that opened it. The name is only recorded: the
        // text is not converted.
        const std::size_t close = body.find(body[i], i + 1);
        if (close != std::string_view::npos) doc.encoding = std::string(body.substr(i + 1, close - i - 1));
        return true;
    }

    // Attributes up to the end of a start tag. Sets selfClosing for "/>"; a status other than
    // kOk when the tag does not end.
    XmlStatus ReadAttributes(XmlElement& element, bool& selfClosing) {
        selfClosing = false;
        for (;;) {
            SkipSpace();
            if (pos_ >= text_.size()) return XmlStatus::kTruncated;
            const char c = text_[pos_];
            if (c == '>') {
                ++pos_;
                return XmlStatus::kOk;
            }
            if (c == '/') {
                ++pos_;
                if (pos_ < text_.size() && text_[pos_] == '>') {
                    ++pos_;
                    selfClosing = true;
                    return XmlStatus::kOk;
                }
                continue;  // a stray slash inside the tag
            }
            if (c == '<') return XmlStatus::kMalformed;
            const std::string_view name = Name();
            SkipSpace();
            if (pos_ >= text_.size()) return XmlStatus::kTruncated;
            // Every round must move pos_ or the loop would not end: a non-empty name already has,
            // while an empty one here means a lone quote.
            if (text_[pos_] != '=') {
                // A name without a value is passed over; so is a lone quote.
                if (name.empty()) ++pos_;
                continue;
            }
            ++pos_;
            SkipSpace();
            if (pos_ >= text_.size()) return XmlStatus::kTruncated;
            std::string_view raw;
            const char quote = text_[pos_];
            if (quote == '"' || quote == '\'') {
                const std::size_t close = text_.find(quote, pos_ + 1);
                if (close == std::string_view::npos) {
                    pos_ = text_.size();
                    return XmlStatus::kTruncated;
                }
                raw = text_.substr(pos_ + 1, close - pos_ - 1);
                pos_ = close + 1;
            } else {
                // An unquoted value runs to the next blank or the tag's end.
                const std::size_t start = pos_;
                // A slash ends the value only as part of "/>": a=b/c/> gives "b/c" and a
                // self-closing tag.
                while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '>' &&
                       !StartsWith("/>"))
                    ++pos_;
                raw = text_.substr(start, pos_ - start);
            }
            // An attribute without a name (="value") is passed over with its value, and so are
            // the namespace declarations, whose local names would stand for other attributes.
            const bool declaration = name == "xmlns" || name.substr(0, 6) == "xmlns:";
            // Without the test, xmlns:id="..." would be stored as an attribute "id". Equal local
            // names are all kept, in the order of the text.
            if (!name.empty() && !declaration)
                element.attributes.push_back({LocalName(name), DecodeValue(raw)});
        }
    }

    XmlStatus Parse(XmlDocument& doc) {
        // A byte order mark before the declaration.
        if (StartsWith("\xEF\xBB\xBF")) pos_ = 3;
        // These point into doc's own tree, so doc must stay in place until the parse ends.
        std::vector<XmlElement*> open;       // the open elements, outermost first
        std::vector<std::string> openNames;  // their qualified names, for the end tags
        bool rootDone = false;
        std::size_t elements = 0;
        while (pos_ < text_.size()) {
            // Text between tags is passed over here, also before and after the root element.
            const std::size_t lt = text_.find('<', pos_);
            if (lt == std::string_view::npos) {
                pos_ = text_.size();
                break;
            }
            pos_ = lt;
            if (StartsWith("<?")) {
                const bool declaration = StartsWith("<?xml") && elements == 0 && !rootDone;
                if (declaration ? !ReadDeclaration(doc) : !SkipPast("?>")) return XmlStatus::kTruncated;
                continue;
            }
            // Comments and CDATA must be tested before the plain "<!" below, which matches them
            // too; SkipDoctype could end at a '>' in their content.
            if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return XmlStatus::kTruncated;
                continue;
            }
            if (StartsWith("<![CDATA[")) {
                if (!SkipPast("]]>")) return XmlStatus::kTruncated;
                continue;
            }
            if (StartsWith("<!")) {
                if (!SkipDoctype()) return XmlStatus::kTruncated;
                continue;
            }
            if (StartsWith("</")) {
                pos_ += 2;
                const std::string_view name = Name();
                SkipSpace();
                if (pos_ >= text_.size()) return XmlStatus::kTruncated;
                // open is tested before openNames.back(), which needs a non-empty vector. Names
                // are compared with their prefixes, so </b:x> does not close <a:x>.
                if (text_[pos_] != '>' || open.empty() || openNames.back() != name)
                    return XmlStatus::kMalformed;
                ++pos_;
                open.pop_back();
                openNames.pop_back();
                if (open.empty()) rootDone = true;
                continue;
            }
            ++pos_;
            const std::string_view name = Name();
            // A '<' as the last byte is a cut text; one followed by a blank or punctuation is an
            // error.
            if (name.empty()) return pos_ >= text_.size() ? XmlStatus::kTruncated : XmlStatus::kMalformed;
            // A second root element is refused, while comments and instructions after the root
            // pass.
            if (rootDone) return XmlStatus::kMalformed;
            // Counted before anything is stored, so the tree holds at most maxElements elements.
            if (++elements > limits_.maxElements) return XmlStatus::kTooLarge;
            // open does not yet include this element: with maxDepth 2, the root and its child
            // pass, and a grandchild is refused even if self-closing.
            if (open.size() >= limits_.maxDepth) return XmlStatus::kTooDeep;
            // The open elements stay where they are: only the innermost one's children grow.
            XmlElement* element;
            if (open.empty()) {
                element = &doc.root;
            } else {
                // Growing this vector may move earlier siblings, but they are closed, so no
                // pointer in `open` leads to them.
                open.back()->children.emplace_back();
                element = &open.back()->children.back();
            }
            element->name = LocalName(name);
            bool selfClosing = false;
            const std::string qualified(name);
            if (XmlStatus s = ReadAttributes(*element, selfClosing); s != XmlStatus::kOk) return s;
            if (selfClosing) {
                if (open.empty()) rootDone = true;
                continue;
            }
            // Pushed only after its attributes are read and only if it has an end tag to come;
            // both stacks grow and shrink together.
            open.push_back(element);
            openNames.push_back(qualified);
        }
        // The text ended inside an element. With nothing open, a text without any element, such as
        // an empty one, gives kNoElement.
        if (!open.empty()) return XmlStatus::kTruncated;
        return rootDone ? XmlStatus::kOk : XmlStatus::kNoElement;
    }

    std::string_view text_;
    XmlLimits limits_;
    std::size_t pos_ = 0;
};

}  // namespace

// Compares exactly, letter case included, against local names, and the first of several equal
// names wins. The pointer leads into this element's attributes, so it must not be used after they
// change or the element is gone; null means absent, unlike an empty value.
const std::string* XmlElement::Attribute(std::string_view attributeName) const {
    for (const XmlAttribute& a : attributes) {
        if (a.name == attributeName) return &a.value;
    }
    return nullptr;
}

XmlDocument ParseXml(std::string_view text, const XmlLimits& limits) { return Parser(text, limits).Run(); }
