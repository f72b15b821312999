/*
 * Checks a requested unit and window in two stages. CheckRequestAgainstRecording opens the
 * recording, copies its segment extents into the frame and tests the unit number and the window's
 * outer limit. CheckWindowAgainstFault needs that same frame together with the fault story of the
 * analysis, and tests the window against the segment the fault lies in. Both return true where
 * there is nothing to compare, and false comes with a message.
 */
#include "request_check.h"

#include <algorithm>
#include <cstring>

#include "library_records.h"
#include "text_encoding.h"

namespace {

std::string WindowText(const AnalysisOptions& o) {
    return std::to_string(o.windowStart) + ":" + std::to_string(o.windowEnd);
}

}  // namespace

bool CheckRequestAgainstRecording(const std::string& cfgPath, const AnalysisOptions& options,
                                  RecordingFrame& frame, std::string& error) {
    // With neither a unit nor a window requested the recording is not opened and the frame stays
    // empty; the second check then returns early as well.
    if (options.unitNumber <= 0 && !options.useWindow) return true;
    VelkornRecordingInfo info = SizedRecord<VelkornRecordingInfo>();
    bool known = false;
    {
        // r is destroyed at the end of this block, so what the checks below need is copied into
        // info and frame first.
        OpenRecording r;
        if (Velkorn_OpenRecording(cfgPath.c_str(), &r.handle) != VELKORN_OK || !r.handle) return true;
        known = Velkorn_GetRecordingInfo(r.handle, &info) == VELKORN_OK;
        for (int32_t k = 0; known && k < info.SegmentCount; ++k) {
            VelkornSegmentInfo seg = SizedRecord<VelkornSegmentInfo>();
            if (Velkorn_GetSegmentInfo(r.handle, k, &seg) == VELKORN_OK)
                frame.segments.push_back({seg.First, seg.Count});
        }
    }
    // Without a configuration the window is not tested here either, though the frame is already
    // filled for the later check.
    if (!known || !info.HasConfiguration) return true;
    // Units count from 1, so a number equal to UnitCount is still valid.
    if (options.unitNumber > info.UnitCount) {
        error = "--unit " + std::to_string(options.unitNumber) + ": the recorder configuration of " +
                DisplayText(cfgPath) + " has " +
                (info.UnitCount == 1 ? std::string("one unit (1)")
                                     : std::to_string(info.UnitCount) + " units (1 to " +
                                           std::to_string(info.UnitCount) + ")");
        return false;
    }
    if (options.useWindow) {
        // The fault's segment is not known yet, so the longest one sets the limit. With segments
        // of 400 and 1000 samples a window ending at 900 passes here, and is refused later if the
        // fault lies in the first.
        int longest = 0;
        for (const RecordingFrame::Segment& s : frame.segments) longest = std::max(longest, s.count);
        if (options.windowEnd > longest) {
            error = "--window " + WindowText(options) +
                    " reaches beyond the samples: the longest segment of " + DisplayText(cfgPath) +
                    " holds " + std::to_string(longest) + " (positions 0 to " + std::to_string(longest - 1) +
                    ")";
            return false;
        }
    }
    return true;
}

bool CheckWindowAgainstFault(const AnalysisOptions& options, const RecordingFrame& frame,
                             const FaultStory& story, std::string& error) {
    if (!options.useWindow || !story.start) return true;
    // Story segments count from 1 and the frame's from 0. A segment the frame does not hold passes
    // unchecked.
    const int index = story.start->segment - 1;
    if (index < 0 || index >= static_cast<int>(frame.segments.size())) return true;
    const RecordingFrame::Segment& seg = frame.segments[index];
    // Window positions count within the fault segment, as the fault's own samples do.
    const int faultFrom = story.start->sample - seg.first;
    // A fault with no end, or one that ends in another segment, is taken to run to the end of this
    // segment. With first = 1000, a start at sample 1200 and an end at 1350 give positions 200 to
    // 350.
    const int faultTo =
        story.end && story.end->segment == story.start->segment ? story.end->sample - seg.first : seg.count;
    const std::string where = "the fault segment (segment " + std::to_string(story.start->segment) + ", " +
                              std::to_string(seg.count) + " samples; the fault from position " +
                              std::to_string(faultFrom) + " to " + std::to_string(faultTo) + ")";
    if (options.windowEnd > seg.count) {
        error = "--window " + WindowText(options) + " reaches beyond " + where;
        return false;
    }
    // Both ranges exclude their end. For a fault from 200 to 350, windows 100:200 and 350:400 are
    // refused, while 340:360 overlaps it and passes.
    if (options.windowEnd <= faultFrom || options.windowStart >= faultTo) {
        error = "--window " + WindowText(options) + " holds no sample of the fault in " + where;
        return false;
    }
    return true;
}
