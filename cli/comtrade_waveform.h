// The waveforms of a recording for pictures: a reader of the COMTRADE configuration and data
// files (.CFG + .dat, ASCII and BINARY; not the 2013 types BINARY32 and FLOAT32 nor the
// combined file .cff) that keeps what a plot needs. It is the tool's
// own display reader: the analyses read the files inside the library.
#pragma once

#include <string>
#include <vector>

struct AnalogWaveform {
    int number = 0;    // channel number as written
    std::string name;  // GBK as in the file
    std::string phase;
    std::string circuit;
    std::string unit;  // as in the file ("V", "kV", "A", ...)
    double a = 0, b = 0;
    double primary = 0, secondary = 0;  // 1999 form; 0 when not given
    bool valuesArePrimary = false;      // 1999 flag "P"
    std::vector<float> values;          // a × raw + b, in the file's unit
};

struct StatusWaveform {
    int number = 0;
    std::string name;
    std::vector<unsigned char> values;
};

struct Waveform {
    std::string station;
    int revisionYear = 0;
    double lineFrequency = 50;
    std::vector<AnalogWaveform> analog;
    std::vector<StatusWaveform> status;
    std::vector<double> timesMs;  // time stamps of the data file × time multiplier, in ms
};

// False with a message when the files cannot be read; never reads outside the data it has.
bool ReadWaveform(const std::string& cfgPath, Waveform& waveform, std::string& error);
// Factor from a unit text to base units (kV → 1000, mA → 0.001, ...).
double UnitFactor(const std::string& unit);
// True for a voltage unit text (V, kV, MV, mV).
bool IsVoltageUnit(const std::string& unit);
