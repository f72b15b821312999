// Analysis of a read-only archive: each recording is staged in an output tree that mirrors the
// input (its files linked or copied, see input_staging.h), so the library writes the reports
// there instead of beside the original.
#pragma once

#include <string>
#include <vector>

#include "recording_finder.h"

// The folder under outRoot that mirrors one recording's folder: with one input root the
// relative path alone, with several the root's own name first.
std::string MirrorFolder(const std::string& outRoot, const FoundRecording& recording, bool severalRoots);
// Stages the recording's input files (same base name, any
// extension except the reports the analysis writes) into folder; returns the staged .CFG path,
// empty with a message on failure.
std::string StageRecording(const FoundRecording& recording, const std::string& folder, std::string& error);
// False with a message when two roots would mirror into the same folder.
bool CheckMirrorRoots(const std::vector<std::string>& roots, std::string& error);
