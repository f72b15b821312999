/*
 * Turns the text of the shared options into fields of AnalysisOptions, stopping at the first value
 * it can't accept with a message that quotes it. A field whose option is absent keeps what the
 * caller put there. Since fields are filled as parsing goes on, a false return can leave some of
 * them already changed.
 */
#include "analysis_options.h"

#include "recording_text.h"

bool ReadAnalysisOptions(const ParsedArgs& args, AnalysisOptions& options, std::string& error) {
    if (auto v = args.Value("--unit")) {
        if (!ParseInt32(*v, options.unitNumber) || options.unitNumber < 0) {
            error = "--unit needs a unit number (1, 2, ...; 0 searches all units), not '" + *v + "'";
            return false;
        }
    }
    if (auto v = args.Value("--flags")) {
        if (!ParseInt32(*v, options.flags)) {
            error = "--flags needs a number such as 0x10, 0x1 or 0x11, not '" + *v + "'";
            return false;
        }
        // The library takes a flags word without a method bit as method A; a person who wrote
        // one meant something else.
        if ((options.flags & (VELKORN_FLAG_METHOD_A | VELKORN_FLAG_METHOD_B)) == 0) {
            error = "--flags " + *v +
                    " selects no location method: include 0x10 (method A), 0x1 (method B) or both";
            return false;
        }
    }
    // The text splits at the first colon, so 100:500 gives START 100 and END 500, while 500:500
    // parses but is refused as empty.
    if (auto v = args.Value("--window")) {
        const size_t colon = v->find(':');
        if (colon == std::string::npos || !ParseInt32(v->substr(0, colon), options.windowStart) ||
            !ParseInt32(v->substr(colon + 1), options.windowEnd)) {
            error = "--window needs START:END sample positions, not '" + *v + "'";
            return false;
        }
        if (options.windowStart < 0 || options.windowEnd <= options.windowStart) {
            error = "--window " + *v + " holds no sample: START must be 0 or more and END greater than START";
            return false;
        }
        // Set only once both bounds have passed, so a refused window is never switched on.
        options.useWindow = true;
    }
    const auto encoding = args.Value("--encoding");
    // Runs even without --encoding, passing a null pointer then.
    if (!ApplyEncodingOption("velkorn", encoding ? &*encoding : nullptr, error)) return false;
    options.statusSearch = args.Has("--status-search");
    options.appendReport = args.Has("--append");
    return true;
}
