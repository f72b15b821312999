/*
 * Opens a recording's header through the library and turns its information record and channel
 * records into a RecordingChannels table. Control runs one way: open, read the recording record,
 * set the station, recorder and encoding, then walk the channels by 0-based index and append each
 * to the analog or the status list. A failed open or recording record returns false before the
 * table is touched. Entries are appended, so pass an empty table.
 */
#include "recording_channels.h"

#include <cstring>

#include "library_records.h"
#include "record_names.h"
#include "recording_text.h"
#include "text_encoding.h"
#include "velkorn.h"

namespace {

// A code outside the three named cases, an unknown one included, is taken as GBK.
TextEncoding EncodingOfCode(int32_t code) {
    switch (code) {
        case VELKORN_TEXT_UTF8:
            return TextEncoding::kUtf8;
        case VELKORN_TEXT_CP1251:
            return TextEncoding::kCp1251;
        case VELKORN_TEXT_LATIN1:
            return TextEncoding::kLatin1;
        default:
            return TextEncoding::kGbk;
    }
}

}  // namespace

bool ReadRecordingChannels(const std::string& cfgPath, RecordingChannels& channels, std::string& error) {
    OpenRecording r;
    if (const int32_t status = Velkorn_OpenRecordingHeader(cfgPath.c_str(), &r.handle);
        status != VELKORN_OK) {
        error = "cannot read " + cfgPath + ": status " + std::to_string(status) + " (" +
                StatusMeaning(status) + ")";
        return false;
    }
    VelkornRecordingInfo info = SizedRecord<VelkornRecordingInfo>();
    if (Velkorn_GetRecordingInfo(r.handle, &info) != VELKORN_OK) {
        error = "cannot read " + cfgPath;
        return false;
    }
    // Used for the reported name and the CfgUnit text; the other text fields go through the GBK
    // conversion whatever this says.
    const TextEncoding encoding = EncodingOfCode(info.TextEncoding);
    channels.encoding = TextEncodingName(encoding);
    channels.station = GbkFieldToUtf8(info.Station, sizeof info.Station);
    channels.recorder = GbkFieldToUtf8(info.RecorderId, sizeof info.RecorderId);
    // Ratings are a 1999 field: older forms have none, and the library takes 1/1 for them.
    const bool ratingsWritten = info.RevisionYear >= 1999;
    for (int32_t c = 0; c < info.ChannelCount; ++c) {
        VelkornChannelInfo ci = SizedRecord<VelkornChannelInfo>();
        // A channel that cannot be read is left out without shifting its neighbours' numbers,
        // since those come from c and not from the list's length.
        if (Velkorn_GetChannelInfo(r.handle, c, &ci) != VELKORN_OK) continue;
        ChannelEntry e;
        // Analog channels come first in the library's index: with AnalogCount 8, c = 7 is analog 8
        // and c = 8 is status 1.
        const bool analog = c < info.AnalogCount;
        // The number among its kind's channels, as the recorder configurations count them.
        e.number = analog ? c + 1 : c - info.AnalogCount + 1;
        e.name = GbkFieldToUtf8(ci.Name, sizeof ci.Name);
        if (analog) {
            e.phase = GbkFieldToUtf8(ci.Phase, sizeof ci.Phase);
            e.circuit = GbkFieldToUtf8(ci.Circuit, sizeof ci.Circuit);
            // The unit as written on the .CFG line, in the encoding of the file's texts.
            e.unit = RecordingTextToUtf8(std::string(ci.CfgUnit, strnlen(ci.CfgUnit, sizeof ci.CfgUnit)),
                                         encoding);
            // Otherwise the entry keeps its default ratings, so a 1/1 filled in for an older form
            // is not taken as written in the file.
            if (ratingsWritten && ci.Primary > 0 && ci.Secondary > 0) {
                e.primary = ci.Primary;
                e.secondary = ci.Secondary;
            }
            channels.analog.push_back(e);
        } else {
            channels.status.push_back(e);
        }
    }
    return true;
}
