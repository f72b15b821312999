/*
 * Writes a recording from the settings, analyses it and reads the report back while the temporary
 * folder still exists; the three steps share the name REC.
 */
#include "support/synthesised_call.h"

#include <fstream>
#include <sstream>

#include "sim/settings.h"
#include "support/temp_dir.h"

namespace synthesised_call {

Outcome Analyse(const std::string& settings, int32_t flags) {
    TempDir dir;
    velkorn::sim::SimSetup setup;
    velkorn::sim::ApplySettingsText(&setup, settings);
    Outcome o;
    o.truth = velkorn::sim::WriteRecording(setup, dir.path(), "REC");
    const std::string cfg = dir.file("REC.CFG");
    o.status = AnalysisCOMTRADE_XML(cfg.c_str(), &o.summary, flags, 0, 0, 0, 0, &o.brief, nullptr);
    std::ifstream in(dir.file("REC.rpt"), std::ios::binary);
    std::ostringstream text;
    // Without a report file the text stays empty.
    text << in.rdbuf();
    o.report = text.str();
    return o;
}

}  // namespace synthesised_call
