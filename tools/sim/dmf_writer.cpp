/*
 * Turns a DmfModel into XML text by appending to one string: the root, then the analog channels,
 * status channels, buses and lines in the model's order. Each element is built by chained calls
 * that add attributes in the order of the calls, and is then either closed at once or opened,
 * given children and closed. Attribute values pass through the escaping on their way in, while
 * element and attribute names are written as given. Channel numbers are copied from the model
 * without a check against its channel lists.
 */
#include "sim/dmf_writer.h"

#include "sim/recording.h"

namespace velkorn::sim {
namespace {

// Works through the input once, character by character, so the ampersands of the references it
// adds are not escaped again. Other bytes, those of multi-byte UTF-8 characters included, pass
// unchanged.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One element: name="value" pairs in order, self-closing unless it has children.
class Element {
  public:
    explicit Element(const std::string& name) : text_("<scl:" + name), name_(name) {}
    Element& operator()(const std::string& attribute, const std::string& value) {
        text_ += " " + attribute + "=\"" + Escaped(value) + "\"";
        return *this;
    }
    Element& operator()(const std::string& attribute, double value) {
        return (*this)(attribute, FormatNumber(value));
    }
    // A literal 0 matches this overload exactly, so it is written as a number and not taken as a
    // null pointer for the string overload.
    Element& operator()(const std::string& attribute, int value) {
        return (*this)(attribute, std::to_string(value));
    }
    std::string Empty() const { return text_ + "/>\n"; }
    // Text from Open needs a later Close of the same element; Empty stands alone.
    std::string Open() const { return text_ + ">\n"; }
    std::string Close() const { return "</scl:" + name_ + ">\n"; }

  private:
    std::string text_;
    std::string name_;
};

const std::string kIndent = "    ";

}  // namespace

std::string FormatDmf(const DmfModel& model) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The chain returns a reference to a temporary, so the element is copied into `root`; a
    // reference kept here would dangle.
    const Element root = Element("ComtradeModel")("xmlns:scl", "http://www.iec.ch/61850/2003/SCL")(
        "station_name", model.station)("version", "1.0")("reference", "0")("rec_dev_name", model.recorder);
    out += root.Open();
    for (const DmfAnalogChannel& c : model.analog) {
        out += kIndent +
               Element("AnalogChannel")("idx_cfg", c.index)("idx_org", c.index)("type", "A")(
                   "flag", c.voltage ? "ACV" : "ACC")("freq", model.frequencyHz)("au", c.a)("bu", c.b)(
                   "sIUnit", c.voltage ? "V" : "A")("multiplier", "")("primary", c.primary)(
                   "secondary", c.secondary)("ps", c.primaryValues ? "P" : "S")("idx_rlt", 0)("ph", c.phase)
                   .Empty();
    }
    for (const DmfStatusChannel& s : model.status) {
        out += kIndent + Element("StatusChannel")("idx_cfg", s.index)("idx_org", s.index)("type", s.type)(
                             "flag", s.flag)("contact", "NormallyOpen")("srcRef", "")
                             .Empty();
    }
    for (const DmfBus& b : model.buses) {
        const Element bus = Element("Bus")("idx", b.idx)("bus_name", b.name)("srcRef", 1)("VRtg", b.ratedKv)(
            "VRtgSnd", 0)("VRtgSnd_Pos", "BUS")("bus_uuid", "");
        out += kIndent + bus.Open();
        // The four entries are ua, ub, uc and un in that order; a 0 is written as it is, so the
        // attribute is present for a channel that was not recorded.
        out += kIndent + kIndent +
               Element("ACVChn")("ua_idx", b.voltageChannels[0])("ub_idx", b.voltageChannels[1])(
                   "uc_idx", b.voltageChannels[2])("un_idx", b.voltageChannels[3])("ul_idx", 0)
                   .Empty();
        out += kIndent + bus.Close();
    }
    for (const DmfLine& l : model.lines) {
        const Element line =
            Element("Line")("idx", l.idx)("line_name", l.name)("bus_ID", l.busIdx)("srcRef", 1)(
                "VRtg", l.ratedKv)("ARtg", l.ctPrimary)("ARtgSnd", l.ctSecondary)("LinLen", l.lengthKm)(
                "bran_num", 1)("line_uuid", "")("remote_ID", 0)("remote_Flag", 0)("differential_ID", 0);
        const std::string in = kIndent + kIndent;
        out += kIndent + line.Open();
        out += in + Element("RX")("r1", l.r1)("x1", l.x1)("r0", l.r0)("x0", l.x0).Empty();
        out += in + Element("CG")("c1", l.c1)("c0", l.c0)("g1", 0)("g0", 0).Empty();
        out += in + Element("MR")("idx", 0)("mr0", 0)("mx0", 0).Empty();
        out += in + Element("ACC_Bran")("bran_idx", 1)("ia_idx", l.currentChannels[0])(
                        "ib_idx", l.currentChannels[1])("ic_idx", l.currentChannels[2])(
                        "in_idx", l.currentChannels[3])("dir", "POS")
                        .Empty();
        // Unlike the branch element above, this list leaves out channels not recorded: 4, 5, 6, 0
        // gives three AnaChn elements, while in_idx is still written as 0.
        for (int c : l.currentChannels) {
            if (c > 0) out += in + Element("AnaChn")("idx_cfg", c).Empty();
        }
        for (int s : l.statusChannels) out += in + Element("StaChn")("idx_cfg", s).Empty();
        out += kIndent + line.Close();
    }
    out += root.Close();
    return out;
}

}  // namespace velkorn::sim
