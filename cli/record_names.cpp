/*
 * Maps status, fault type, phase and method codes to short English texts for display. The
 * functions that return const char* hand out string literals, so the caller never frees them and
 * they stay valid; they never return null, because codes without an entry get a text of their own
 * or an empty one. StatusText builds on StatusMeaning, and the other functions work independently.
 */
#include "record_names.h"

#include "velkorn.h"

const char* StatusMeaning(int32_t status) {
    switch (status) {
        case VELKORN_OK:
            return "analysis done";
        case VELKORN_E_OPEN:
            return "a file cannot be opened or created";
        case VELKORN_E_SHORT:
            return "a file ends early or a required line is unusable";
        case VELKORN_E_FORMAT:
            return "format or range error in the configuration or data file";
        case VELKORN_E_MEMORY:
            return "memory exhausted";
        case VELKORN_E_DDT_CREATE:
            return "the .ddt result file cannot be created";
        case VELKORN_E_FAULT_TYPE:
            return "the two ends did not find the same classified fault";
        case VELKORN_E_EXT_RANGE:
            return "a value out of range in the .ext file";
        case VELKORN_E_NO_OVERLAP:
            return "no common fault duration, or no line length";
        case VELKORN_E_FILE_TYPE:
            return "the data file type is none of ASCII, BINARY, BINARY32 and FLOAT32";
        case VELKORN_E_NO_SAMPLES:
            return "no samples for the location";
        default:
            return "unknown status";
    }
}

std::string StatusText(int32_t status, bool analysed) {
    // Handled first, since StatusMeaning knows only the status and would report "analysis done"
    // here.
    if (status == VELKORN_OK && !analysed) return "nothing analysed: no readable recorder configuration";
    return StatusMeaning(status);
}

// A status without advice, such as VELKORN_OK or VELKORN_E_MEMORY, gives an empty string, not
// null, so a caller can test for empty text.
const char* StatusAdvice(int32_t status) {
    switch (status) {
        case VELKORN_E_OPEN:
            return "check that the .CFG file exists and is readable and that its folder is writable "
                   "(the reports are written beside it; with --out DIR they are written under DIR "
                   "and a read-only archive is only read)";
        case VELKORN_E_SHORT:
            return "check that the .dat file lies beside the .CFG file and is complete (in a .cff: that it "
                   "holds its CFG and DAT sections and the DAT section is complete)";
        case VELKORN_E_FORMAT:
            return "the .CFG or .dat file is damaged or not COMTRADE";
        case VELKORN_E_EXT_RANGE:
            return "correct the .ext file (a channel number or rating is out of range)";
        case VELKORN_E_FILE_TYPE:
            return "the file type line must name one of them exactly, without blanks around it";
        case VELKORN_E_FAULT_TYPE:
            return "check that both recordings are of the same fault on the same line";
        default:
            return "";
    }
}

// Codes are compared whole, not bit by bit: 3 is not read as 1 and 2 together but gives "unknown".
// That differs from 2048, a listed code meaning that the fault was not classified.
const char* FaultTypeCodeName(int32_t code) {
    switch (code) {
        case 0:
            return "none";
        case 1:
            return "A-N";
        case 2:
            return "B-N";
        case 4:
            return "C-N";
        case 8:
            return "A-B";
        case 16:
            return "B-C";
        case 32:
            return "C-A";
        case 64:
            return "A-B-N";
        case 128:
            return "B-C-N";
        case 256:
            return "C-A-N";
        case 512:
            return "A-B-C";
        case 1024:
            return "A-B-C-N";
        case 2048:
            return "not classified";
        default:
            return "unknown";
    }
}

// Here each bit is one letter, unlike the codes of FaultTypeCodeName: 9 is 8 + 1 and gives "AN",
// whereas 8 alone is "A" here and "A-B" there. Bits above 8 are ignored, and without any of the
// four the text is "-".
std::string PhaseLetters(unsigned code) {
    std::string s;
    if (code & 8) s += 'A';
    if (code & 4) s += 'B';
    if (code & 2) s += 'C';
    if (code & 1) s += 'N';
    return s.empty() ? "-" : s;
}

const char* LocationMethodName(int32_t flags) {
    const bool b = flags & VELKORN_FLAG_METHOD_B;
    // Method A is the default when neither flag is set: no flag gives "A", the B flag alone "B",
    // both "A+B".
    const bool a = (flags & VELKORN_FLAG_METHOD_A) || !b;
    return a && b ? "A+B" : b ? "B" : "A";
}
