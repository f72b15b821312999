/*
 * Clears the whole field, then copies character by character, so the untouched remainder supplies
 * the terminator.
 */
#include "lineanalysis/gbk_text_fit.h"

#include <cstring>

void FitGbkText(char* field, size_t capacity, const char* text) {
    if (capacity == 0) return;
    std::memset(field, 0, capacity);
    if (!text) return;
    size_t used = 0;
    for (size_t i = 0; text[i] != '\0';) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // A lead byte right before the NUL counts as one byte, so the scan cannot step over the
        // terminator.
        const size_t width = (lead >= 0x81 && lead <= 0xFE && text[i + 1] != '\0') ? 2 : 1;
        if (used + width > capacity - 1) break;
        std::memcpy(field + used, text + i, width);
        used += width;
        i += width;
    }
}
