// The input stages of the context: the COMTRADE readers fill the recording, the recorder
// configuration readers fill the configuration. Each operation passes the parts its reader
// reads and writes, and stores what it returns.
#include "analysis/fault_analyzer.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/data_reader.h"
#include "comtrade/trigger_time.h"
#include "comtrade/unit_normalisation.h"
#include "config/ext_reader.h"
#include "config/inf_reader.h"

namespace comtrade = velkorn::comtrade;

// RunStages calls this before ReadData, and a nonzero status ends the run there.
int32_t CFaultAnalyzer::ReadConfiguration() { return comtrade::ReadConfiguration(paths.CfgPath, recording); }

// DatPath is still empty if MakeCompanionPaths refused the configuration path. SampleOverride is
// null unless the caller supplied one, and is passed on unchanged.
int32_t CFaultAnalyzer::ReadData() {
    return comtrade::ReadData(paths.DatPath, options.SampleOverride, recording);
}

int32_t CFaultAnalyzer::ReadAsciiData() {
    return comtrade::ReadAsciiData(paths.DatPath, options.SampleOverride, recording);
}

int32_t CFaultAnalyzer::ReadBinaryData() {
    return comtrade::ReadBinaryData(paths.DatPath, options.SampleOverride, recording);
}

int32_t CFaultAnalyzer::AllocateSampleArrays() { return comtrade::AllocateSampleArrays(recording); }

void CFaultAnalyzer::ApplySampleOverride() {
    comtrade::ApplySampleOverride(options.SampleOverride, recording);
}

// Reads config.UnitsPrescaled, so it must follow the recorder configuration stage, as it does in
// RunStages.
void CFaultAnalyzer::NormaliseChannelUnits() {
    comtrade::NormaliseChannelUnits(config.UnitsPrescaled, recording);
}

int32_t CFaultAnalyzer::ParseTriggerTime() { return comtrade::ParseTriggerTime(recording); }

// Each call overwrites findings.ShiftedTime. The result is always 0, so it tells the caller
// nothing about the shift.
int32_t CFaultAnalyzer::ShiftTime(int32_t offsetMs) {
    findings.ShiftedTime = comtrade::ShiftTime(recording, offsetMs);
    return 0;
}

comtrade::PreciseTime CFaultAnalyzer::TimeOfRelativeZero() const {
    return comtrade::TimeOfRelativeZero(recording);
}

int32_t CFaultAnalyzer::ReadInfConfiguration() {
    return velkorn::config::ReadInfConfiguration(paths.InfPath, recording, config);
}

// Runs only after ReadInfConfiguration returned nonzero, and fills the same config object, so it
// starts from whatever that attempt left there. Its status becomes that of the whole configuration
// stage.
int32_t CFaultAnalyzer::ReadExtConfiguration() {
    return velkorn::config::ReadExtConfiguration(paths.ExtPath, recording, config);
}
