#include "recording_channels.h"

#include "comtrade_waveform.h"

bool ReadRecordingChannels(const std::string& cfgPath, RecordingChannels& channels, std::string& error) {
    Waveform waveform;
    if (!ReadWaveform(cfgPath, waveform, error)) return false;
    channels.station = waveform.station;
    for (const AnalogWaveform& a : waveform.analog)
        channels.analog.push_back({a.number, a.name, a.phase, a.circuit, a.unit, a.primary, a.secondary});
    for (const StatusWaveform& s : waveform.status)
        channels.status.push_back({s.number, s.name, "", "", "", 0, 0});
    return true;
}
