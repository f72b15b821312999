/*
 * Decodes recording text to UTF-8 by its encoding, and hands a chosen encoding to the library
 * through an environment variable of the process.
 */
#include "recording_text.h"

#include "process_environment.h"
#include "text_encoding.h"

std::string RecordingTextToUtf8(std::string_view text, TextEncoding encoding) {
    if (encoding == TextEncoding::kAuto) encoding = DetectTextEncoding(text);
    switch (encoding) {
        case TextEncoding::kUtf8:
            // Text that fails the UTF-8 check goes through GBK and back instead of being passed on
            // as it stands.
            return IsWellFormedUtf8(text) ? std::string(text) : GbkToUtf8(GbkFromText(text, encoding));
        case TextEncoding::kCp1251:
        case TextEncoding::kLatin1:
            return Utf8FromCodePage(text, encoding);
        default:
            return GbkToUtf8(text);
    }
}

bool ApplyEncodingOption(const char* command, const std::string* name, std::string& error) {
    // A null name means the option was not given; the environment is then left as it is.
    if (!name) return true;
    TextEncoding encoding;
    if (!ParseTextEncoding(*name, encoding)) {
        error = "--encoding: one of auto, gbk, utf-8, cp1251, latin1";
        return false;
    }
    // Has to happen before the recording is opened for the choice to affect its reading.
    if (!SetProcessEnvironment("VELKORN_CFG_ENCODING", TextEncodingName(encoding))) {
        error = std::string(command) + ": cannot pass --encoding to the library";
        return false;
    }
    return true;
}
