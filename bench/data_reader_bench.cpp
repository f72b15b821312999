// Reading speed of the data file readers on a large recording: 96 analog and 64 status
// channels, 200,000 samples, as ASCII, BINARY, BINARY32 and FLOAT32 (written into a temporary folder
// when the program starts); and the ASCII lines' scan and conversion alone, in memory, with each
// kernel this processor runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "comtrade/ascii_line_scan.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/comtrade_kernels.h"
#include "comtrade/data_reader.h"
#include "comtrade/plain_field_conversion.h"
#include "comtrade/recording.h"

namespace {

// The .CFG lines, the record sizes and the line kernels' benchmark all derive from these three
// counts, so changing one changes every file alike. kStatus has to stay a multiple of 16, because
// WriteData sizes its array of status words by a division that rounds down.
constexpr int kAnalog = 96;
constexpr int kStatus = 64;
constexpr int kSamples = 200000;

// Owns the temporary folder: the constructor writes the four .CFG files and then the four data
// files, and the destructor deletes them all. The byte counts are set by WriteData and serve as
// the throughput base of the benchmarks.
struct LargeRecording {
    std::string folder;
    long long asciiBytes = 0;
    long long binaryBytes = 0;
    long long wideBytes = 0;  // BINARY32 and FLOAT32 alike

    LargeRecording() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/velkorn-bench-XXXXXX";
        // mkdtemp replaces the six X's in place, so pattern holds the real folder name only after
        // this call.
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        for (const char* type : {"ASCII", "BINARY", "BINARY32", "FLOAT32"}) WriteCfg(type);
        WriteData();
    }
    ~LargeRecording() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    void WriteCfg(const std::string& type) const {
        std::string s = "BENCH STATION,REC,1999\n";
        s += std::to_string(kAnalog + kStatus) + "," + std::to_string(kAnalog) + "A," +
             std::to_string(kStatus) + "D\n";
        // Channels alternate, voltage at even i and current at odd i, and all declare the range
        // -32767 to 32767 that WriteData draws from.
        for (int i = 0; i < kAnalog; ++i)
            s += std::to_string(i + 1) + (i % 2 ? ",I,A,,A,0.001,0,0,-32767,32767,1200,1,S\n"
                                                : ",U,A,,V,0.01,0,0,-32767,32767,220000,100,S\n");
        for (int i = 0; i < kStatus; ++i) s += std::to_string(kAnalog + i + 1) + ",S,,,0\n";
        // 50 Hz line frequency, then one sampling rate of 4000 Hz that holds up to the last
        // sample. The rate has to agree with the 250 microsecond step of the time stamps in
        // WriteData.
        s += "50\n1\n4000," + std::to_string(kSamples) + "\n";
        s += "18/12/2026,10:00:00.000000\n18/12/2026,10:00:00.100000\n" + type + "\n1\n";
        std::FILE* f = std::fopen(Path(type + ".CFG").c_str(), "wb");
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
    }

    // Writes the four files side by side from the same random draws, so that the readers are
    // compared on the same sample values and status bits.
    void WriteData() {
        // A fixed seed gives the same values at every run, which keeps timings comparable.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> value(-32767, 32767);
        std::FILE* ascii = std::fopen(Path("ASCII.dat").c_str(), "wb");
        std::FILE* binary = std::fopen(Path("BINARY.dat").c_str(), "wb");
        std::FILE* wide = std::fopen(Path("BINARY32.dat").c_str(), "wb");
        std::FILE* floats = std::fopen(Path("FLOAT32.dat").c_str(), "wb");
        std::string line;
        // Sample number and time take 8 bytes, then come the analog values and the status bits
        // packed 16 to a word. For 96 and 64 channels that is 8 + 192 + 8 = 208 bytes here, and 8
        // + 384 + 8 = 400 in the two wide formats.
        std::vector<unsigned char> record(8 + 2 * kAnalog + 2 * ((kStatus + 15) / 16));
        std::vector<unsigned char> wideRecord(8 + 4 * kAnalog + 2 * ((kStatus + 15) / 16));
        std::vector<unsigned char> floatRecord(wideRecord.size());
        for (int i = 0; i < kSamples; ++i) {
            const int32_t time = i * 250;
            line = std::to_string(i + 1) + "," + std::to_string(time);
            // Stores the low bytes of v, lowest first, whatever the byte order of the machine. A
            // negative sample arrives wrapped to 32 bits, so -2 is 0xFFFFFFFE and its two low
            // bytes FE FF are the 16-bit -2.
            auto put = [&](std::size_t at, uint32_t v, int bytes) {
                for (int b = 0; b < bytes; ++b)
                    record[at + static_cast<std::size_t>(b)] = static_cast<unsigned char>(v >> (8 * b));
            };
            auto putIn = [](std::vector<unsigned char>& r, std::size_t at, uint32_t v, int bytes) {
                for (int b = 0; b < bytes; ++b)
                    r[at + static_cast<std::size_t>(b)] = static_cast<unsigned char>(v >> (8 * b));
            };
            put(0, static_cast<uint32_t>(i + 1), 4);
            put(4, static_cast<uint32_t>(time), 4);
            for (auto* r : {&wideRecord, &floatRecord}) {
                putIn(*r, 0, static_cast<uint32_t>(i + 1), 4);
                putIn(*r, 4, static_cast<uint32_t>(time), 4);
            }
            for (int j = 0; j < kAnalog; ++j) {
                const int v = value(random);
                line += "," + std::to_string(v);
                put(8 + 2 * static_cast<std::size_t>(j), static_cast<uint32_t>(v), 2);
                putIn(wideRecord, 8 + 4 * static_cast<std::size_t>(j), static_cast<uint32_t>(v), 4);
                // The float file holds the value already multiplied by 0.01; memcpy takes its bit
                // pattern so that putIn can store it like an integer.
                const float f = static_cast<float>(v) * 0.01f;
                uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                putIn(floatRecord, 8 + 4 * static_cast<std::size_t>(j), bits, 4);
            }
            uint32_t words[kStatus / 16] = {};
            for (int m = 0; m < kStatus; ++m) {
                // True for about one draw in sixteen, so most status fields are 0.
                const int bit = (value(random) & 15) == 0;
                line += bit ? ",1" : ",0";
                // Channel m goes to bit m % 16 of word m / 16: channel 17 is bit 1 of word 1.
                if (bit) words[m / 16] |= 1u << (m % 16);
            }
            for (int w = 0; w < kStatus / 16; ++w) {
                put(8 + 2 * kAnalog + 2 * static_cast<std::size_t>(w), words[w], 2);
                for (auto* r : {&wideRecord, &floatRecord})
                    putIn(*r, 8 + 4 * kAnalog + 2 * static_cast<std::size_t>(w), words[w], 2);
            }
            line += "\r\n";
            std::fwrite(line.data(), 1, line.size(), ascii);
            std::fwrite(record.data(), 1, record.size(), binary);
            std::fwrite(wideRecord.data(), 1, wideRecord.size(), wide);
            std::fwrite(floatRecord.data(), 1, floatRecord.size(), floats);
        }
        // The position after the last write is the file's size, so it has to be taken before the
        // files are closed. One count serves both wide files because their records have the same
        // length.
        asciiBytes = std::ftell(ascii);
        binaryBytes = std::ftell(binary);
        wideBytes = std::ftell(wide);
        for (std::FILE* f : {ascii, binary, wide, floats}) std::fclose(f);
    }
};

// The recording is written on the first call and its folder is removed when the static is
// destroyed at exit.
const LargeRecording& Files() {
    static const LargeRecording recording;
    return recording;
}

// Times ReadData alone: the configuration is read and the recording built and destroyed with
// the clock stopped.
void ReadLargeDataFile(benchmark::State& state, const std::string& type, long long bytes) {
    const LargeRecording& files = Files();
    const std::string cfgPath = files.Path(type + ".CFG");
    const std::string datPath = files.Path(type + ".dat");
    for (auto _ : state) {
        state.PauseTiming();
        auto recording = std::make_unique<Recording>();
        if (velkorn::comtrade::ReadConfiguration(cfgPath, *recording) != 0)
            state.SkipWithError("configuration");
        state.ResumeTiming();
        if (velkorn::comtrade::ReadData(datPath, nullptr, *recording) != 0) state.SkipWithError("data file");
        // Using the last sample of the last analog channel keeps the compiler from treating the
        // read as unused.
        benchmark::DoNotOptimize(recording->Channels[kAnalog - 1].Values[kSamples - 1]);
        state.PauseTiming();
        recording.reset();
        state.ResumeTiming();
    }
    // Throughput is per byte of the data file, not per sample: the same samples take 41.6 MB as
    // BINARY and 80 MB as BINARY32, so compare formats by time.
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

// The sample storage comes straight from the system for every read (it bypasses the
// allocator), as in one analysis call of a host program: the kernel's zeroing of the 256 MB is
// part of the time.
void BM_ReadAsciiData(benchmark::State& state) { ReadLargeDataFile(state, "ASCII", Files().asciiBytes); }
void BM_ReadBinaryData(benchmark::State& state) { ReadLargeDataFile(state, "BINARY", Files().binaryBytes); }

void BM_ReadBinary32Data(benchmark::State& state) { ReadLargeDataFile(state, "BINARY32", Files().wideBytes); }
void BM_ReadFloat32Data(benchmark::State& state) { ReadLargeDataFile(state, "FLOAT32", Files().wideBytes); }

// Wall-clock time is used so that waiting for the file or for work on other threads counts too.
BENCHMARK(BM_ReadAsciiData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBinaryData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBinary32Data)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFloat32Data)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first 16 MB of lines of the ASCII file, in memory with the padding the scan reads past.
const std::string& AsciiText() {
    static const std::string text = [] {
        std::FILE* f = std::fopen(Files().Path("ASCII.dat").c_str(), "rb");
        std::string t(16u << 20, '\0');
        t.resize(std::fread(t.data(), 1, t.size(), f));
        std::fclose(f);
        // The 16 MB cut usually falls inside a line; what follows the last line end is dropped so
        // that every line left is whole.
        t.resize(t.rfind('\n') + 1);
        return t;
    }();
    return text;
}

// Every line scanned and its samples converted into a block of rows, as the reader does, with
// no file reading and no sample arrays: the parse alone. The argument is the kernel level.
void BM_AsciiLineKernels(benchmark::State& state) {
    using namespace velkorn::comtrade;
    const auto level = static_cast<KernelLevel>(state.range(0));
    // The range registered below covers every level, so one this processor lacks has to be turned
    // away before its kernels are fetched and run.
    if (level > WidestKernelLevel()) {
        state.SkipWithError("kernel level not run by this processor");
        return;
    }
    const ComtradeKernels& kernels = KernelsAt(ComtradeKernelTable(), level);
    const LineScanner scan = kernels.scanLine;
    const PlainFieldConverter convert = kernels.convertFields;
    // A copy, because the padding is appended to it. The size is taken before that, so the zero
    // bytes are neither parsed as a line nor counted in the throughput.
    std::string text = AsciiText();
    const std::size_t bytes = text.size();
    text.append(64, '\0');
    constexpr int32_t kChannels = kAnalog + kStatus, kRows = 64;
    // A line has two leading fields and 160 channels, hence 161 commas. The limit given to the
    // scan is 162, and the slack lies beyond it.
    std::vector<std::size_t> commaAt(kChannels + 2 + kLineScanSlack);
    std::vector<int32_t> block(static_cast<std::size_t>(kChannels) * kRows);
    for (auto _ : state) {
        int32_t row = 0;
        for (const char* line = text.data(); line < text.data() + bytes;) {
            const LineScan s = scan(line, commaAt.data(), kChannels + 2);
            // Fewer than 161 commas would leave some channels without a field end.
            if (s.commas < kChannels + 1 || !s.plain) state.SkipWithError("not a plain line");
            // The last field has no comma after it, so its end is entered as one, before the
            // carriage return if there is one. With the newline at offset 900 and a '\r' at 899,
            // the entry is 899.
            commaAt[static_cast<std::size_t>(s.commas)] = s.newline - (line[s.newline - 1] == '\r');
            convert(line, commaAt.data(), kChannels, block.data() + row, kRows);
            // After 64 lines the block is overwritten from row 0, since nothing here stores the
            // finished rows.
            row = (row + 1) % kRows;
            line += s.newline + 1;
        }
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

BENCHMARK(BM_AsciiLineKernels)
    ->ArgName("level")
    ->DenseRange(0, static_cast<int>(kKernelLevels) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
