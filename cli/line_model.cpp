/*
 * Builds the channel part of a line model in one pass: the mapping gives the six line channels,
 * then the channel table gives the kind and ratings of the analog channels and the list of status
 * channels.
 */
#include "line_model.h"

void FillLineModel(const RecordingChannels& channels, const ChannelMapping& mapping, LineModelFile& model) {
    model.station = channels.station;
    model.recorder = channels.recorder;
    // The mapping keeps the three phases of a quantity side by side, so kIa + 2 is the third
    // current and kUa + 2 the third voltage.
    for (int k = 0; k < 3; ++k) {
        model.currents[k] = mapping.channels[kIa + k];
        model.voltages[k] = mapping.channels[kUa + k];
    }
    for (const ChannelEntry& c : channels.analog) {
        ModelChannel m{c.number, c.name, c.phase, 0, c.primary, c.secondary};
        const ChannelReading reading = ReadChannel(c);
        if (reading.quantity == Quantity::kCurrent) m.kind = 'I';
        if (reading.quantity == Quantity::kVoltage) m.kind = 'V';
        // The mapping outranks what ReadChannel made of the channel: one read as a voltage but
        // mapped as a current becomes 'I'. A channel that neither recognises keeps kind 0.
        for (int k = 0; k < 3; ++k) {
            if (c.number == model.currents[k]) m.kind = 'I';
            if (c.number == model.voltages[k]) m.kind = 'V';
        }
        // A channel of the line without ratings is taken as it was recorded.
        const bool mapped =
            m.kind && (m.kind == 'I' ? c.number == model.currents[0] || c.number == model.currents[1] ||
                                           c.number == model.currents[2]
                                     : c.number == model.voltages[0] || c.number == model.voltages[1] ||
                                           c.number == model.voltages[2]);
        // One missing rating is enough: 0 and 5 become 1 and 1, a ratio of one. Unmapped channels
        // keep the ratings they came with.
        if (mapped && !(c.primary > 0 && c.secondary > 0)) m.primary = m.secondary = 1;
        model.analog.push_back(m);
    }
    // Both lists are appended to and not cleared, so a model filled twice holds its channels
    // twice.
    for (const ChannelEntry& c : channels.status) model.status.push_back({c.number, c.name, "", 0, 0, 0});
}
