/*
 * Turns the picture arguments of a parsed command line into PictureOptions, stopping at the first
 * bad or contradictory one with a message in error. The two times are parsed first, then checked
 * against --whole and against each other, and the channel list is split last. Options stored
 * before a failure stay set, so they count only after a true return.
 */
#include "picture_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A whole-text decimal number (no locale), finite.
bool ParseMs(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [at, ec] = std::from_chars(begin, end, value);
    // Text left over after the number is refused: "20ms" stops at the m. from_chars also reads
    // "inf" and "nan", hence the finite check.
    return ec == std::errc() && at == end && begin != end && std::isfinite(value);
}

}  // namespace

bool ReadPictureOptions(const ParsedArgs& args, PictureOptions& options, std::string& error) {
    for (const char* name : {"--from", "--to"}) {
        const std::optional<std::string> text = args.Value(name);
        if (!text) continue;
        double ms = 0;
        if (!ParseMs(*text, ms)) {
            error = std::string(name) + " takes a time in ms, not '" + *text + "'";
            return false;
        }
        (name[2] == 'f' ? options.fromMs : options.toMs) = ms;
    }
    options.whole = args.Has("--whole");
    if (options.whole && (options.fromMs || options.toMs)) {
        error = "--whole draws the whole recording: give it without --from and --to";
        return false;
    }
    // The optionals are tested for presence, so --from 0 counts as given; equal times are refused
    // too.
    if (options.fromMs && options.toMs && !(*options.toMs > *options.fromMs)) {
        error = "--to must lie after --from";
        return false;
    }
    if (const std::optional<std::string> list = args.Value("--channels")) {
        size_t at = 0;
        // at may equal the size, so a trailing comma yields an empty name and is refused: "Ua,"
        // gives Ua, then an empty name at 3.
        while (at <= list->size()) {
            const size_t comma = std::min(list->find(',', at), list->size());
            const std::string name = list->substr(at, comma - at);
            if (name.empty()) {
                error = "--channels takes channel names separated by commas, not '" + *list + "'";
                return false;
            }
            options.channels.push_back(name);
            at = comma + 1;
        }
    }
    return true;
}
