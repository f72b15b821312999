/*
 * Forms the names of files that belong to a recording and splits paths into folder and last
 * component. Both companion lookups go through NamedBeside, which asks the library first and
 * builds a name itself only when the library refuses the path. Named gives the library's naming
 * exports a buffer and turns a negative status into an empty optional.
 */
#include "file_names.h"

#include <vector>

#include "folder_walk.h"
#include "velkorn.h"

namespace {

size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// A name formed by one of the library's naming exports, which return the length written or a
// negative status.
template <class Form>
std::optional<std::string> Named(const std::string& longest, Form form) {
    // The 64 spare bytes leave room for what the export adds to the input, such as an extension.
    std::vector<char> buffer(longest.size() + 64);
    const int32_t length = form(buffer.data(), static_cast<int32_t>(buffer.size()));
    if (length < 0) return std::nullopt;
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace

bool HasRecordingExtension(const std::string& cfgPath) {
    // The library's naming export doubles as the test: a refusal to name a companion means the
    // path is not a recording's. The name itself is dropped.
    return Named(cfgPath,
                 [&](char* b, int32_t n) { return Velkorn_CompanionPath(cfgPath.c_str(), ".rpt", 0, b, n); })
        .has_value();
}

namespace {

std::string NamedBeside(const std::string& cfgPath, const std::string& extension, int32_t existing) {
    if (const auto named = Named(cfgPath, [&](char* b, int32_t n) {
            return Velkorn_CompanionPath(cfgPath.c_str(), extension.c_str(), existing, b, n);
        }))
        return *named;
    const std::string folder = FolderOf(cfgPath);
    std::string base = BaseNameOf(cfgPath);
    // The folder is already cut off, so a dot in it is not taken for an extension: "d.1/rec" with
    // ".rpt" gives "d.1/rec.rpt".
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    return folder + base + extension;
}

}  // namespace

std::string CompanionPath(const std::string& cfgPath, const std::string& extension) {
    return NamedBeside(cfgPath, extension, 0);
}

std::optional<std::string> FindCompanion(const std::string& cfgPath, const std::string& extension) {
    const std::string path = NamedBeside(cfgPath, extension, 1);
    // The name may come from NamedBeside's fallback, so only this check shows that a file is
    // there.
    if (KindOfPath(path) != PathKind::File) return std::nullopt;
    return path;
}

std::string DdtPath(const std::string& localCfg, const std::string& remoteCfg, bool besideRemote) {
    // The .ddt name holds both recordings' names, so the buffer is sized for the two paths
    // together.
    return Named(localCfg + remoteCfg,
                 [&](char* b, int32_t n) {
                     return Velkorn_DdtPath(localCfg.c_str(), remoteCfg.c_str(), besideRemote ? 1 : 0, b, n);
                 })
        .value_or(std::string());
}

std::string BaseNameOf(const std::string& path) {
    const size_t slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = LastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
