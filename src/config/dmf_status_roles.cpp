// Roles of the channel model's status channels. The model's flags name what a contact is
// (TrPhsA: the phase-A trip, OpTP: the three-pole trip, RecOpCls: the reclose command,
// HWJ/TWJ: breaker closed and open positions); where the flag says only "a trip" (Tr) or
// nothing (general), the channel's name in the .CFG tells, as a person reading it would.
// Breaker position contacts keep no role: the analyses take the breaker events from trip
// and reclose contacts, as with the .inf files' "Normal" contacts.
#include <array>
#include <string>

#include "config/dmf_reader.h"
#include "platform/gbk_text.h"
#include "platform/utf8_to_gbk.h"

namespace velkorn::config {
namespace {

struct FlagRole {
    const char* flag;
    int32_t role;
};

constexpr FlagRole kFlagRoles[] = {
    {"TrPhsA", kRoleTripA}, {"TrPhsB", kRoleTripB},  {"TrPhsC", kRoleTripC},     {"OpTP", kRoleTripABC},
    {"TrTP", kRoleTripABC}, {"Tr3Ph", kRoleTripABC}, {"RecOpCls", kRoleReclose}, {"OpCls", kRoleReclose},
};

// Flags that say nothing about the contact's role: its name decides.
constexpr const char* kGeneralFlags[] = {"", "Tr", "Op", "general", "other"};

// Words of a channel name and the role they give, tried in this order (the three-pole words
// before the phase words that they contain). UTF-8 here, compared in GBK.
struct NameRole {
    const char* utf8;
    int32_t role;
};

constexpr NameRole kNameRoles[] = {
    {"三跳", kRoleTripABC},     {"三相跳闸", kRoleTripABC}, {"TRIP_ABC", kRoleTripABC},
    {"TRIP ABC", kRoleTripABC}, {"TRIP3PH", kRoleTripABC},  {"A相跳闸", kRoleTripA},
    {"跳A", kRoleTripA},        {"TRIP_A", kRoleTripA},     {"TRIP A", kRoleTripA},
    {"B相跳闸", kRoleTripB},    {"跳B", kRoleTripB},        {"TRIP_B", kRoleTripB},
    {"TRIP B", kRoleTripB},     {"C相跳闸", kRoleTripC},    {"跳C", kRoleTripC},
    {"TRIP_C", kRoleTripC},     {"TRIP C", kRoleTripC},     {"重合闸", kRoleReclose},
    {"RECLOSE", kRoleReclose},
};
constexpr std::size_t kNameRoleCount = sizeof kNameRoles / sizeof kNameRoles[0];

// True when `word` occurs in `text` starting on a character boundary (GBK trail bytes overlap
// ASCII, so a byte search alone could match inside a double-byte character).
bool ContainsWord(std::string_view text, std::string_view word) {
    if (word.empty()) return false;
    for (std::size_t pos = 0; pos + word.size() <= text.size(); pos += GbkCharWidth(text, pos)) {
        if (text.compare(pos, word.size(), word) == 0) return true;
    }
    return false;
}

const std::array<std::string, kNameRoleCount>& GbkNameWords() {
    static const std::array<std::string, kNameRoleCount> words = [] {
        std::array<std::string, kNameRoleCount> w;
        for (std::size_t i = 0; i < kNameRoleCount; ++i) w[i] = GbkFromUtf8(kNameRoles[i].utf8);
        return w;
    }();
    return words;
}

}  // namespace

int32_t DmfStatusRole(std::string_view flag, std::string_view gbkName) {
    flag = TrimBlanks(flag);
    for (const FlagRole& f : kFlagRoles) {
        if (GbkEqualNoCase(flag, f.flag)) return f.role;
    }
    bool general = false;
    for (const char* g : kGeneralFlags) general = general || GbkEqualNoCase(flag, g);
    if (!general) return kRoleOther;
    const std::string name = GbkUpper(gbkName);
    const auto& words = GbkNameWords();
    for (std::size_t i = 0; i < kNameRoleCount; ++i) {
        if (ContainsWord(name, words[i])) return kNameRoles[i].role;
    }
    return kRoleOther;
}

}  // namespace velkorn::config
