// Small recordings written by the tests themselves: configuration text, ASCII lines and
// binary records, and the recording the readers load from them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "comtrade/cfg_reader.h"
#include "comtrade/data_reader.h"
#include "comtrade/recording.h"
#include "support/temp_dir.h"

// A 1999-form configuration: `analog` voltage channels (a = 0.5, b = 1, ratings 220000/100,
// flag S) and `status` status channels, one 1000 Hz segment of `samples`, the given type.
std::string MakeCfg1999(int analog, int status, int samples, const std::string& fileType);

// One little-endian binary record.
std::string BinaryRecord(int32_t sampleNumber, int32_t timeStamp, const std::vector<int16_t>& analog,
                         const std::vector<int>& status);

// A recording folder with R.CFG (and R.dat when given), and the recording read from it.
struct TestRecording {
    TempDir dir;
    std::string cfgPath, datPath;
    const VelkornSampleOverride* sampleOverride = nullptr;
    Recording recording;

    TestRecording(const std::string& cfg, const std::string* dat = nullptr);
    int32_t ReadCfg() { return velkorn::comtrade::ReadConfiguration(cfgPath, recording); }
    // Configuration then data; the configuration must succeed.
    int32_t ReadBoth();
};

inline std::string MakeCfg1999(int analog, int status, int samples, const std::string& fileType) {
    std::string s = "TEST STATION,REC9,1999\n";
    s += std::to_string(analog + status) + "," + std::to_string(analog) + "A," + std::to_string(status) +
         "D\n";
    for (int i = 0; i < analog; ++i)
        s += std::to_string(i + 1) + ",U" + std::to_string(i + 1) +
             ",A,,V,0.5,1,0,-32767,32767,220000,100,S\n";
    for (int i = 0; i < status; ++i)
        s += std::to_string(analog + i + 1) + ",S" + std::to_string(i + 1) + ",,,0\n";
    s += "50\n1\n1000," + std::to_string(samples) + "\n";
    s += "15/03/2006,10:20:30.000000\n15/03/2006,10:20:30.100000\n" + fileType + "\n1\n";
    return s;
}

// One little-endian binary record with analog values `width` bytes wide (given as their bits).
inline std::string RecordOfWidth(int32_t sampleNumber, int32_t timeStamp, int width,
                                 const std::vector<uint32_t>& analog, const std::vector<int>& status) {
    std::string r;
    auto put16 = [&](uint16_t v) {
        r.push_back(static_cast<char>(v & 0xFF));
        r.push_back(static_cast<char>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(static_cast<uint16_t>(v & 0xFFFF));
        put16(static_cast<uint16_t>(v >> 16));
    };
    put32(static_cast<uint32_t>(sampleNumber));
    put32(static_cast<uint32_t>(timeStamp));
    for (uint32_t v : analog) {
        if (width == 2)
            put16(static_cast<uint16_t>(v));
        else
            put32(v);
    }
    for (std::size_t w = 0; w < (status.size() + 15) / 16; ++w) {
        uint16_t word = 0;
        for (std::size_t b = 0; b < 16 && w * 16 + b < status.size(); ++b)
            if (status[w * 16 + b]) word = static_cast<uint16_t>(word | (1u << b));
        put16(word);
    }
    return r;
}

inline std::string BinaryRecord(int32_t sampleNumber, int32_t timeStamp, const std::vector<int16_t>& analog,
                                const std::vector<int>& status) {
    std::vector<uint32_t> bits;
    for (int16_t v : analog) bits.push_back(static_cast<uint16_t>(v));
    return RecordOfWidth(sampleNumber, timeStamp, 2, bits, status);
}

// A BINARY32 record and a FLOAT32 record.
inline std::string WideBinaryRecord(int32_t sampleNumber, int32_t timeStamp,
                                    const std::vector<int32_t>& analog, const std::vector<int>& status) {
    std::vector<uint32_t> bits;
    for (int32_t v : analog) bits.push_back(static_cast<uint32_t>(v));
    return RecordOfWidth(sampleNumber, timeStamp, 4, bits, status);
}
inline std::string FloatRecord(int32_t sampleNumber, int32_t timeStamp, const std::vector<float>& analog,
                               const std::vector<int>& status) {
    std::vector<uint32_t> bits;
    for (float v : analog) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        bits.push_back(b);
    }
    return RecordOfWidth(sampleNumber, timeStamp, 4, bits, status);
}

inline TestRecording::TestRecording(const std::string& cfg, const std::string* dat) {
    dir.write("R.CFG", cfg);
    if (dat) dir.write("R.dat", *dat);
    cfgPath = dir.file("R.CFG");
    datPath = dir.file("R.dat");
}

inline int32_t TestRecording::ReadBoth() {
    const int32_t cfg = ReadCfg();
    EXPECT_EQ(cfg, 0) << "configuration";
    return cfg ? cfg : velkorn::comtrade::ReadData(datPath, sampleOverride, recording);
}
