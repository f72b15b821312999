// Staging of input files in another folder, so that the library writes its reports there
// instead of beside a recording in a read-only archive. POSIX links each file (a symbolic link
// to its absolute path, a copy where the link fails); Windows copies it, since symbolic links
// there need a privilege that ordinary accounts lack.
#pragma once

#include <string>

// Creates the folder and its missing parents; false with a message on failure.
bool CreateFolders(const std::string& folder, std::string& error);
// Puts source at target (an existing target is replaced); false with a message on failure.
bool StageFile(const std::string& source, const std::string& target, std::string& error);
// The absolute form of a path, with "." and ".." resolved as written.
std::string AbsolutePath(const std::string& path);
// Creates a new folder only this user can enter, under the system's temporary folder; false with
// a message on failure.
bool CreatePrivateFolder(std::string& folder, std::string& error);
// Removes a folder and everything in it (links are removed, never followed).
void RemoveFolderTree(const std::string& folder);
