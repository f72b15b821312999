// The COMTRADE combined file (.cff): one file that holds the configuration, information,
// header and data files as sections, each after a marker line such as "--- file type: CFG ---"
// or, for the data, "--- file type: DAT BINARY: 40020 ---" (its form and, for the binary forms,
// its size in bytes). The readers take each section as a file of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_part.h"

namespace velkorn::comtrade {

// What a section marker line names: the section ("CFG", "INF", "HDR", "DAT", as written), the
// data form after DAT ("BINARY32"; empty when none is given) and the byte count after the
// colon (-1 when none is given).
struct SectionMarker {
    std::string_view section;
    std::string_view form;
    long long bytes = -1;
};

// Whether the line is a section marker: dashes, "file type" (any letter case), an optional
// colon, the section name, then for DAT the optional form and ": bytes", and the closing
// dashes. Blanks between the parts and a missing colon, as some writers leave them, are taken.
bool ParseSectionMarker(std::string_view line, SectionMarker& marker);

struct CombinedSections {
    bool combined = false;  // the file opens with a section marker
    FilePart cfg, inf, hdr, dat;
    bool hasInf = false;  // an INF section holding more than blank lines
};

// Finds the sections of the file at path. A file whose first line (after a UTF-8 byte-order
// mark) is no marker is not combined: 0 with `combined` false. A combined file needs its CFG
// and DAT sections: 1002 without them. 1001 when the file cannot be opened. The data section
// runs for the marker's byte count (as far as the file holds it), else to the end of the file;
// the text sections run to the next marker.
int32_t FindCombinedSections(const std::string& path, CombinedSections& sections);

}  // namespace velkorn::comtrade
