/*
 * Writes the model as XML text by string building, without a document tree. FormatLineModel drives
 * the small Element builder: calls in a row add attributes to a start tag, and Empty, Open or
 * Close turn it into a line at a given depth. Attribute values pass through Escaped on the way,
 * doubles through Number first. Channel numbers are written as given, so they must already agree
 * with the recording.
 */
#include "dmf_model_writer.h"

#include <charconv>

#include "xml_text.h"

namespace {

// An attribute value: control characters have no place in one (blanks instead), the markup
// characters are escaped.
std::string Escaped(std::string text) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative
    // and turn into blanks.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return XmlEscape(text);
}

// The shortest digits that read back to the same double, independent of the locale.
std::string Number(double v) {
    // to_chars writes no terminator, hence the explicit end below; the longest double takes 24
    // characters, so 32 suffice.
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// The attributes stay in text_ with the tag unfinished, so one const Element can supply both its
// opening and its closing line.
class Element {
  public:
    explicit Element(const std::string& name) : text_("<scl:" + name), name_(name) {}
    Element& operator()(const char* attribute, const std::string& value) {
        text_ += std::string(" ") + attribute + "=\"" + Escaped(value) + "\"";
        return *this;
    }
    Element& operator()(const char* attribute, const char* value) {
        return (*this)(attribute, std::string(value));
    }
    Element& operator()(const char* attribute, double value) { return (*this)(attribute, Number(value)); }
    // Integers need their own path: as a double, 100000 would come out as 1e+05.
    Element& operator()(const char* attribute, int value) {
        return (*this)(attribute, std::to_string(value));
    }
    std::string Empty(int depth) const { return Indent(depth) + text_ + "/>\n"; }
    std::string Open(int depth) const { return Indent(depth) + text_ + ">\n"; }
    std::string Close(int depth) const { return Indent(depth) + "</scl:" + name_ + ">\n"; }

  private:
    static std::string Indent(int depth) { return std::string(4 * static_cast<size_t>(depth), ' '); }
    std::string text_, name_;
};

}  // namespace

std::string FormatLineModel(const LineModelFile& m) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const Element root =
        Element("ComtradeModel")("xmlns:scl", "http://www.iec.ch/61850/2003/SCL")("station_name", m.station)(
            "version", "1.0")("reference", "velkorn configure")("rec_dev_name", m.recorder);
    out += root.Open(0);
    for (const ModelChannel& c : m.analog) {
        const char* flag = c.kind == 'V' ? "ACV" : c.kind == 'I' ? "ACC" : "";
        Element e = Element("AnalogChannel")("idx_cfg", c.number)("type", "A")("flag", flag)("ph", c.phase)(
            "name", c.name);
        // Ratings are written as a pair or not at all.
        if (c.primary > 0 && c.secondary > 0) e("primary", c.primary)("secondary", c.secondary);
        out += e.Empty(1);
    }
    for (const ModelChannel& c : m.status)
        out +=
            Element("StatusChannel")("idx_cfg", c.number)("type", "Switch")("flag", "general")("name", c.name)
                .Empty(1);
    // The index 1 is what the line's bus_ID refers to.
    const Element bus = Element("Bus")("idx", 1)("bus_name", m.lineName);
    out += bus.Open(1);
    out += Element("ACVChn")("ua_idx", m.voltages[0])("ub_idx", m.voltages[1])("uc_idx", m.voltages[2])(
               "un_idx", 0)
               .Empty(2);
    out += bus.Close(1);
    // The line's current ratings are those of the ia channel; they stay 0 when no analog channel
    // has that number.
    double ctPrimary = 0, ctSecondary = 0;
    for (const ModelChannel& c : m.analog) {
        if (c.number == m.currents[0]) ctPrimary = c.primary, ctSecondary = c.secondary;
    }
    const Element line = Element("Line")("idx", 1)("line_name", m.lineName)("bus_ID", 1)("ARtg", ctPrimary)(
        "ARtgSnd", ctSecondary)("LinLen", m.lengthKm)("bran_num", 1);
    out += line.Open(1);
    out += Element("RX")("r1", m.r1)("x1", m.x1)("r0", m.r0)("x0", m.x0).Empty(2);
    // LineModelFile carries no value for c0, so it is written as 0.
    out += Element("CG")("c1", m.c1)("c0", 0.0).Empty(2);
    out += Element("ACC_Bran")("bran_idx", 1)("ia_idx", m.currents[0])("ib_idx", m.currents[1])(
               "ic_idx", m.currents[2])("in_idx", 0)("dir", "POS")
               .Empty(2);
    for (const ModelChannel& c : m.status) out += Element("StaChn")("idx_cfg", c.number).Empty(2);
    out += line.Close(1);
    out += root.Close(0);
    return out;
}
