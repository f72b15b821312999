// The channel part of a line's channel model: which of the recording's channels are the line's
// currents and its bus's voltages, every analog channel with its kind and ratings, and every
// status channel as a switch channel of the line. The line's own name and constants are the
// caller's.
#pragma once

#include "channel_mapping.h"
#include "dmf_model_writer.h"
#include "recording_channels.h"

// Fills station, recorder, currents, voltages, analog and status of model from the channel
// table and a complete mapping.
void FillLineModel(const RecordingChannels& channels, const ChannelMapping& mapping, LineModelFile& model);
