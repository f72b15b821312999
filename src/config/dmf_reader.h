// The grid's channel-model file (.dmf): an XML document (ComtradeModel, UTF-8) that modern
// recorders leave beside their COMTRADE files. It describes every analog and status channel,
// the buses with their voltage channels, the lines with their current branches, constants and
// switch channels, and the transformers. It is read into the same recorder configuration as
// the .inf and .ext files, when neither of those can be used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "comtrade/recording.h"
#include "config/recorder_config.h"

namespace velkorn::config {

// The largest .dmf the reader takes (a station model of 512 channels is about 150 KB).
constexpr std::size_t kMaxDmfBytes = 16u << 20;

// Reads the .dmf at dmfPath into `config`, which it first sets to the defaults of a fresh
// configuration (nothing a failed .inf or .ext reader left is built on). Reads the recording's
// counts, channel names and ratings; writes nothing of the recording. 0 when the model holds a
// line unit the analysis can use (or a transformer); 1001 the file cannot be opened; 1002 the
// file is empty or ends inside the document, or the model describes nothing usable; 1003 it is
// not a channel model (not XML, elements that do not nest, another root, beyond the size,
// depth or element limits).
int32_t ReadDmfConfiguration(const std::string& dmfPath, const Recording& recording, RecorderConfig& config);

// The same for the document's text: what ReadDmfConfiguration does after reading the file.
int32_t ReadDmfText(std::string_view text, const Recording& recording, RecorderConfig& config);

// Role of a status channel: from its flag in the model (TrPhsA, OpTP, RecOpCls ...), else,
// for a general flag (Tr, general, none), from the words of its GBK name in the .CFG
// ("A相跳闸", "三跳", "重合闸", "TRIP_A" ...); kRoleOther when neither says.
int32_t DmfStatusRole(std::string_view flag, std::string_view gbkName);

}  // namespace velkorn::config
