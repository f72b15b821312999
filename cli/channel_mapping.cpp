/*
 * Assigns a recording's analog channels to the six current and voltage roles, either by reading
 * their texts or from a mapping the user typed. Texts are first normalised and cut into tokens,
 * then read for phase, quantity and group, and finally matched into sets of three. Colour naming
 * is settled over the whole recording before any channel is read, because it changes what the
 * letter B means. Both ways return a mapping in which 0 marks an unfilled role, and callers must
 * look at the error before using the numbers.
 */
#include "channel_mapping.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

namespace {

// Indexed by MappedRole, as are kTexts and kLookedFor below, so the three tables and the enum must
// keep the same order.
const char* const kKeys[kMappedRoleCount] = {"ia", "ib", "ic", "ua", "ub", "uc"};
const char* const kTexts[kMappedRoleCount] = {"phase-A current", "phase-B current", "phase-C current",
                                              "phase-A voltage", "phase-B voltage", "phase-C voltage"};

// The text with ASCII letters upper-cased and the Cyrillic letters that recorders write for
// phases (А, В, С, either case) as the Latin A, B, C; other characters kept.
std::string Skeleton(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
            continue;
        }
        // These two lead bytes start the two-byte UTF-8 characters from U+0400 to U+047F. For D0
        // 90 the sum is 0x10 shifted left by 6, or 0x400, plus 0x10, giving 0x410, the Cyrillic
        // capital that becomes Latin A. Other characters are copied byte by byte and so survive
        // whole.
        if ((c == 0xD0 || c == 0xD1) && i + 1 < text.size()) {
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            const char latin = code == 0x410 || code == 0x430   ? 'A'
                               : code == 0x412 || code == 0x432 ? 'B'
                               : code == 0x421 || code == 0x441 ? 'C'
                                                                : 0;
            if (latin) {
                out += latin;
                // Skips the second byte of the character; the loop's own step skips the first.
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

// Expects skeleton text: lower-case letters and the bytes of non-ASCII characters count as
// separators.
bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The position and size are bytes in the skeleton, which lets Read cut the phase mark out of the
// name again.
struct Token {
    size_t at, size;
    std::string text;
};

// Runs of ASCII letters and digits of a skeleton; everything else separates them.
std::vector<Token> Tokens(const std::string& skeleton) {
    std::vector<Token> tokens;
    // The loop has no step of its own, because each branch moves i. "F5-VA" gives "F5" at 0 and
    // "VA" at 3.
    for (size_t i = 0; i < skeleton.size();) {
        if (!IsWordChar(skeleton[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < skeleton.size() && IsWordChar(skeleton[j])) ++j;
        tokens.push_back({i, j - i, skeleton.substr(i, j - i)});
        i = j;
    }
    return tokens;
}

// The phase a mark names: A, B, C; R, S, T; 1, 2, 3 (after L or a quantity letter); the
// colours red, yellow, blue. With red-yellow-blue naming B is blue, phase C.
int PhaseOfMark(const std::string& mark, bool redYellowBlue) {
    if (mark == "A" || mark == "R" || mark == "L1" || mark == "1" || mark == "RED") return 0;
    // The one letter whose phase depends on the naming: IB is phase 1 in an A, B, C recording and
    // phase 2 in a red, yellow, blue one.
    if (mark == "B") return redYellowBlue ? 2 : 1;
    if (mark == "S" || mark == "L2" || mark == "2" || mark == "Y" || mark == "YEL" || mark == "YELLOW" ||
        mark == "WHITE")
        return 1;
    if (mark == "C" || mark == "T" || mark == "L3" || mark == "3" || mark == "BLU" || mark == "BLUE")
        return 2;
    return -1;
}

// Leaves out the lone digits that PhaseOfMark accepts, so a 1, 2 or 3 counts as a phase only
// behind a quantity letter, as in I1.
bool IsBareMark(const std::string& t) {
    return t == "A" || t == "B" || t == "C" || t == "R" || t == "S" || t == "T" || t == "L1" || t == "L2" ||
           t == "L3" || t == "Y" || t == "RED" || t == "YEL" || t == "YELLOW" || t == "WHITE" || t == "BLU" ||
           t == "BLUE";
}

// The two members are filled independently; -1 and kUnknown mean that the text did not say.
struct Mark {
    int phase = -1;
    Quantity quantity = Quantity::kUnknown;  // from a quantity letter before the phase
};

// A token that is a quantity letter and a phase: IA, ILA, IL1, UA, VB, VAG, VAN, IR, I1 ...
std::optional<Mark> PrefixedMark(const std::string& t, bool redYellowBlue) {
    if (t.size() < 2 || (t[0] != 'I' && t[0] != 'U' && t[0] != 'V')) return std::nullopt;
    std::string rest = t.substr(1);
    // Strips what may surround the phase letter. VAG leaves AG, then A; IL1 leaves L1, then 1; ILA
    // leaves LA, then A. The size test keeps the N of IN, which then names no phase and is
    // refused.
    if (rest.size() >= 2 && (rest.back() == 'G' || rest.back() == 'N')) rest.pop_back();
    if (rest.size() == 2 && rest[0] == 'L' && rest[1] >= '1' && rest[1] <= '3') rest = rest.substr(1);
    if (rest.size() == 2 && rest[0] == 'L' && (rest[1] == 'A' || rest[1] == 'B' || rest[1] == 'C'))
        rest = rest.substr(1);
    // Exactly one character must be left, so ordinary words that begin with I, U or V are not
    // taken for phases.
    if (rest.size() != 1) return std::nullopt;
    const int phase = PhaseOfMark(rest, redYellowBlue);
    if (phase < 0) return std::nullopt;
    return Mark{phase, t[0] == 'I' ? Quantity::kCurrent : Quantity::kVoltage};
}

// Neutral, ground and zero-sequence channels in a name: 3I0, 3U0, I0, IN, UN, VN, IG, 3IO,
// "neutral", "residual" (a lone G is "to ground", as in "Va-g").
bool IsResidualToken(const std::string& t) {
    std::string s = t;
    // A leading 3 is dropped, so 3I0 and I0 take the same path. The letter O is accepted for the
    // digit 0.
    if (!s.empty() && s[0] == '3') s = s.substr(1);
    if (s.size() == 2 && (s[0] == 'I' || s[0] == 'U' || s[0] == 'V'))
        return s[1] == '0' || s[1] == 'O' || s[1] == 'N' || s[1] == 'G' || s[1] == 'E';
    return t == "NEUTRAL" || t == "GND" || t == "RESIDUAL" || t == "ZERO";
}

// The phase field's marks of the same: N, G, E, 0 and the name forms.
bool IsResidualPhase(const std::string& t) {
    // Single letters such as N or G count as residual only in the phase field; in a name a lone G
    // says nothing.
    return t == "N" || t == "G" || t == "E" || t == "0" || IsResidualToken(t);
}

// Values a relay derives rather than samples: magnitudes, angles, RMS values, frequencies.
bool IsDerivedToken(const std::string& t) {
    return t == "MAG" || t == "ANG" || t == "ANGLE" || t == "RMS" || t == "FREQ" || t == "DEG" ||
           t == "PHASOR";
}

// Digits as one mark: "F5-VA" and "F6-VB" belong to one set.
std::string DigitsMarked(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit)
            out += c;
        else if (out.empty() || out.back() != '#')
            out += '#';
    }
    return out;
}

Quantity QuantityOfUnit(const std::string& unit) {
    std::string u = Skeleton(unit);
    size_t a = u.find_first_not_of(' '), b = u.find_last_not_of(' ');
    // A blank unit has no first character to cut from, and substr would throw on npos, so it
    // becomes an empty string.
    u = a == std::string::npos ? std::string() : u.substr(a, b - a + 1);
    // Cyrillic В (volt) is the skeleton's B; кВ, кА, мА in either case.
    for (const char* cyrillicKilo : {"\xD0\xBA", "\xD0\x9A"}) {
        // Skeleton turns the Cyrillic volt and ampere letters into B and A but keeps the prefix as
        // two bytes, which are replaced here. Cyrillic kV thus ends as "KB", which the voltage
        // list below accepts.
        if (u.compare(0, 2, cyrillicKilo) == 0) u = "K" + u.substr(2);
    }
    for (const char* cyrillicMilli : {"\xD0\xBC", "\xD0\x9C"}) {
        if (u.compare(0, 2, cyrillicMilli) == 0) u = "M" + u.substr(2);
    }
    if (u == "A" || u == "KA" || u == "MA" || u == "AMP" || u == "AMPS" || u == "AMPERE" || u == "AMPERES")
        return Quantity::kCurrent;
    // Upper-casing makes mV and MV the same text. That does no harm here, since only the quantity
    // is returned and not the scale.
    if (u == "V" || u == "KV" || u == "MV" || u == "B" || u == "KB" || u == "VOLT" || u == "VOLTS")
        return Quantity::kVoltage;
    return Quantity::kUnknown;
}

Quantity QuantityOfWords(const std::string& skeleton) {
    const bool current = skeleton.find("CURRENT") != std::string::npos ||
                         skeleton.find("AMPS") != std::string::npos ||
                         skeleton.find("\xE7\x94\xB5\xE6\xB5\x81") != std::string::npos;  // 电流
    const bool voltage = skeleton.find("VOLTAGE") != std::string::npos ||
                         skeleton.find("VOLTS") != std::string::npos ||
                         skeleton.find("\xE7\x94\xB5\xE5\x8E\x8B") != std::string::npos;  // 电压
    // A name with words for both quantities, or for neither, stays unknown.
    if (current != voltage) return current ? Quantity::kCurrent : Quantity::kVoltage;
    return Quantity::kUnknown;
}

bool UsesRedYellowBlue(const ChannelEntry& channel) {
    for (const std::string* text : {&channel.name, &channel.phase}) {
        for (const Token& t : Tokens(Skeleton(*text))) {
            // Only yellow is evidence of colour naming. R also belongs to R, S, T and B to A, B,
            // C, so neither would prove it.
            if (t.text == "Y" || t.text == "YEL" || t.text == "YELLOW" || t.text == "IY" || t.text == "VY" ||
                t.text == "UY")
                return true;
        }
    }
    return false;
}

// Gathers evidence in order of rank: for the phase, the phase field before the name; for the
// quantity, the unit, then the letter beside a phase, then words in the name. A weaker source only
// fills what a stronger one left open.
ChannelReading Read(const ChannelEntry& channel, bool redYellowBlue) {
    ChannelReading r;
    const std::string name = Skeleton(channel.name);
    const std::vector<Token> nameTokens = Tokens(name);
    const std::vector<Token> phaseTokens = Tokens(Skeleton(channel.phase));
    Mark mark;
    const Token* markToken = nullptr;

    // The phase field when it names a phase (a digit alone there is often a circuit number).
    for (const Token& t : phaseTokens) {
        if (IsResidualPhase(t.text)) r.residual = true;
        // Later tokens overwrite earlier ones. A prefixed mark such as IA sets phase and quantity
        // together, a bare one only the phase.
        if (const auto m = PrefixedMark(t.text, redYellowBlue)) {
            mark = *m;
        } else if (IsBareMark(t.text)) {
            mark.phase = PhaseOfMark(t.text, redYellowBlue);
        }
    }
    // The name: the last token that is a quantity letter with a phase, else the last phase word.
    for (const Token& t : nameTokens) {
        if (IsResidualToken(t.text)) r.residual = true;
        if (IsDerivedToken(t.text)) r.derived = true;
    }
    if (name.find("\xE9\x9B\xB6\xE5\xBA\x8F") != std::string::npos) r.residual = true;  // 零序
    Mark fromName;
    // markToken points into nameTokens, which must not change until the group has been built.
    for (const Token& t : nameTokens) {
        if (const auto m = PrefixedMark(t.text, redYellowBlue)) fromName = *m, markToken = &t;
    }
    if (!markToken) {
        for (const Token& t : nameTokens) {
            if (IsBareMark(t.text)) fromName.phase = PhaseOfMark(t.text, redYellowBlue), markToken = &t;
        }
    }
    // Phase and quantity are filled separately, so a phase field "A" beside the name "VB" yields
    // phase A from the field and voltage from the name.
    if (mark.phase < 0) mark.phase = fromName.phase;
    if (mark.quantity == Quantity::kUnknown) mark.quantity = fromName.quantity;

    // A residual sign in either field overrides any phase found, which keeps neutral channels out
    // of the sets.
    r.phase = r.residual ? -1 : mark.phase;
    r.quantity = QuantityOfUnit(channel.unit);
    if (r.quantity == Quantity::kUnknown) r.quantity = mark.quantity;
    if (r.quantity == Quantity::kUnknown) r.quantity = QuantityOfWords(name);
    // "F5-VA" becomes "F5-*" and then "F#-*", the same as "F6-VB". The quantity letter goes out
    // with the mark, so currents and voltages can share a group; ChooseSet tells them apart by
    // quantity.
    r.group = DigitsMarked(markToken ? name.substr(0, markToken->at) + "*" +
                                           name.substr(markToken->at + markToken->size)
                                     : name);
    return r;
}

// The first set of three phases of one quantity into roles first .. first+2: channels whose
// circuit fields agree, else whose names agree but for the phase mark, else the first of each phase.
void ChooseSet(const std::vector<ChannelEntry>& channels, const std::vector<ChannelReading>& readings,
               Quantity quantity, int first, ChannelMapping& m) {
    const auto usable = [&](size_t i, int phase) {
        return readings[i].quantity == quantity && readings[i].phase == phase && !readings[i].residual &&
               !readings[i].derived;
    };
    const auto byName = [&](size_t i) { return readings[i].group; };
    const auto byCircuit = [&](size_t i) { return Skeleton(channels[i].circuit); };
    using Key = std::function<std::string(size_t)>;
    // Circuits are tried over all channels before names are considered, so a complete set by
    // circuit wins even if a set by name starts earlier in the list.
    for (const Key& key : {Key(byCircuit), Key(byName)}) {
        for (size_t a = 0; a < channels.size(); ++a) {
            // Without the test for an empty key, channels that merely lack a circuit text would
            // match one another as a set.
            if (!usable(a, 0) || key(a).empty()) continue;
            // Zero stands for a phase not found yet, which relies on real channel numbers not
            // being 0.
            int found[3] = {channels[a].number, 0, 0};
            for (int phase = 1; phase < 3; ++phase) {
                for (size_t j = 0; j < channels.size() && !found[phase]; ++j) {
                    if (usable(j, phase) && key(j) == key(a)) found[phase] = channels[j].number;
                }
            }
            if (found[1] && found[2]) {
                for (int k = 0; k < 3; ++k) m.channels[first + k] = found[k];
                return;
            }
        }
    }
    // Reached only when no complete set agrees. Each phase is then picked by itself, so the three
    // may come from different circuits, and a phase without a usable channel stays 0.
    for (int phase = 0; phase < 3; ++phase) {
        for (size_t j = 0; j < channels.size() && !m.channels[first + phase]; ++j) {
            if (usable(j, phase)) m.channels[first + phase] = channels[j].number;
        }
    }
}

const char* const kLookedFor[kMappedRoleCount] = {
    "phase A, R, L1 or red with a current unit (A, kA), or a name such as IA, ILA, IL1, IR",
    "phase B, S, L2 or yellow with a current unit (A, kA), or a name such as IB, ILB, IL2, IS",
    "phase C, T, L3 or blue with a current unit (A, kA), or a name such as IC, ILC, IL3, IT",
    "phase A, R, L1 or red with a voltage unit (V, kV), or a name such as UA, VA, UL1, VR",
    "phase B, S, L2 or yellow with a voltage unit (V, kV), or a name such as UB, VB, UL2, VS",
    "phase C, T, L3 or blue with a voltage unit (V, kV), or a name such as UC, VC, UL3, VT"};

}  // namespace

// A role outside the table gives an empty string instead of reading past the array.
const char* MappedRoleKey(int role) { return role >= 0 && role < kMappedRoleCount ? kKeys[role] : ""; }
const char* MappedRoleText(int role) { return role >= 0 && role < kMappedRoleCount ? kTexts[role] : ""; }

// Judges colour naming from this channel alone, so the answer can differ from the one inside
// ProposeChannelMapping: IB reads as phase B here, but as phase C in a recording that also has IY.
ChannelReading ReadChannel(const ChannelEntry& channel) { return Read(channel, UsesRedYellowBlue(channel)); }

ChannelMapping ProposeChannelMapping(const std::vector<ChannelEntry>& channels) {
    bool redYellowBlue = false;
    // One channel with a yellow mark switches the reading of every channel in the recording.
    for (const ChannelEntry& c : channels) redYellowBlue = redYellowBlue || UsesRedYellowBlue(c);
    std::vector<ChannelReading> readings;
    for (const ChannelEntry& c : channels) readings.push_back(Read(c, redYellowBlue));
    ChannelMapping m;
    ChooseSet(channels, readings, Quantity::kCurrent, kIa, m);
    ChooseSet(channels, readings, Quantity::kVoltage, kUa, m);
    // Adds one line for each unfilled role, so the user sees all the gaps at once. Roles that were
    // found keep their numbers beside the error.
    for (int role = 0; role < kMappedRoleCount; ++role) {
        if (m.channels[role]) continue;
        m.error += std::string(m.error.empty() ? "" : "\n") + "found no channel for the " + kTexts[role] +
                   " (" + kKeys[role] + "): looked for " + kLookedFor[role];
    }
    return m;
}

ChannelMapping ParseChannelMapping(const std::string& text, const std::vector<ChannelEntry>& channels) {
    ChannelMapping m;
    size_t at = 0;
    // The bound includes text.size(), so an empty text or a trailing comma yields one last empty
    // item, which is refused below. After the last item, at is size + 1 and the loop ends.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        at = comma + 1;
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        int role = -1;
        for (int r = 0; r < kMappedRoleCount; ++r) {
            if (key == kKeys[r]) role = r;
        }
        if (eq == std::string::npos || role < 0) {
            m.error = "'" + item + "' is not KEY=N with KEY one of ia, ib, ic, ua, ub, uc";
            return m;
        }
        // A non-zero entry means the key was seen before; this holds because numbers of 0 or less
        // are refused further down.
        if (m.channels[role]) {
            m.error = std::string(kKeys[role]) + " is given twice";
            return m;
        }
        const std::string number = item.substr(eq + 1);
        int n = 0;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        bool known = false;
        for (const ChannelEntry& c : channels) known = known || c.number == n;
        // from_chars stops at the first character that is not part of the number, so "3x" parses
        // as 3 and is caught only by comparing end. A leading space or plus sign is refused as
        // well.
        if (number.empty() || ec != std::errc() || end != number.data() + number.size() || !known || n <= 0) {
            m.error =
                std::string(kKeys[role]) + "=" + number + ": the recording has no analog channel " + number;
            return m;
        }
        m.channels[role] = n;
    }
    // Runs after all items are read, so the keys may come in any order. Each role is compared with
    // those before it: ia=1,ib=1 stops at ib and names both keys.
    for (int role = 0; role < kMappedRoleCount; ++role) {
        if (!m.channels[role]) {
            m.error = std::string("--channels gives no ") + kKeys[role] + " (the " + kTexts[role] + ")";
            return m;
        }
        for (int other = 0; other < role; ++other) {
            if (m.channels[other] == m.channels[role]) {
                m.error = "channel " + std::to_string(m.channels[role]) + " is given for both " +
                          kKeys[other] + " and " + kKeys[role];
                return m;
            }
        }
    }
    return m;
}
