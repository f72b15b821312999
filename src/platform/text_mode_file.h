// Writing a text file the way a Windows text-mode stream does: every "\n" reaches the disk as
// CR LF, on every platform, so the files are the same bytes wherever they are written.
#pragma once

#include <string>
#include <string_view>

// Creates or truncates the file and writes the text with each LF expanded to CR LF. Returns
// false only when the file cannot be created; write errors after that are not reported.
bool WriteTextModeFile(const std::string& path, std::string_view text);
