// A recording with a channel table as the configuration file reader leaves it, the recorder
// configuration the .inf reader fills, and a .inf file written beside them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "comtrade/recording.h"
#include "config/inf_reader.h"
#include "config/recorder_config.h"
#include "support/temp_dir.h"

class InfFixture : public ::testing::Test {
  protected:
    // Analog channels first (voltages, then currents, by the unit text), then status channels.
    void SetRecording(int analog, int status) {
        recording.AnalogCount = analog;
        recording.StatusCount = status;
        recording.ChannelCount = analog + status;
        recording.Channels = std::make_unique<ComtradeChannel[]>(static_cast<std::size_t>(analog + status));
        for (int i = 0; i < analog + status; ++i) {
            ComtradeChannel& c = recording.Channels[static_cast<std::size_t>(i)];
            c.Index = i;
            c.Number = i + 1;
            c.Kind = i < analog ? 1 : -1;
            c.Unit = i < analog ? "V" : "";
        }
    }

    int32_t ReadInf(const std::string& text) {
        dir.write("REC1.inf", text);
        return velkorn::config::ReadInfConfiguration(dir.file("REC1.inf"), recording, *config);
    }

    // A fresh recording and configuration, as before any reader ran.
    void Reset() {
        recording = Recording{};
        config = std::make_unique<RecorderConfig>();
    }

    // The public section of a file of the given version mark ("" for none).
    static std::string Public(const std::string& versionMark = "VOLQINF_V2") {
        return "[Public Record_Information]\r\nSource=Recorder,WGL-9000," + versionMark + "\r\n";
    }

    // A version-2 analog parameter entry of a channel.
    static std::string AnalogEntry(int n, const char* type, const char* primary, const char* primaryUnit,
                                   const char* secondary, const char* secondaryUnit) {
        return "CHNL_INFO_#" + std::to_string(n) + "=" + std::to_string(n) + ",Ch" + std::to_string(n) +
               ",A," + type + ",0," + primary + "," + primaryUnit + "," + secondary + "," + secondaryUnit +
               ",0,0,remark\r\n";
    }

    // Analog parameters of a version-2 file: channels 1..volts are 220 kV / 100 V voltage
    // channels, the rest 1200 A / 5 A current channels.
    static std::string AnalogSection(int count, int volts) {
        std::string s = "[VOLQ Analog_Channels_Parameter]\r\n";
        for (int n = 1; n <= count; ++n) {
            s += n <= volts ? AnalogEntry(n, "TV", "220", "kV", "100", "V")
                            : AnalogEntry(n, "TA", "1200", "A", "5", "A");
        }
        return s;
    }

    static std::string StatusSection(int count, const char* role = "Jump_A") {
        std::string s = "[VOLQ Status_Channels_Parameter]\r\n";
        for (int n = 1; n <= count; ++n) {
            s += "CHNL_INFO_#" + std::to_string(n) + "=" + std::to_string(n) + ",K" + std::to_string(n) +
                 ",1,0," + role + ",0\r\n";
        }
        return s;
    }

    TempDir dir;
    Recording recording;
    std::unique_ptr<RecorderConfig> config = std::make_unique<RecorderConfig>();
};
