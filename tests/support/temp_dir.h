// A private temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Path of a file inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Copies a file into the folder under the given name.
    void copyIn(const std::string& source, const std::string& name) const;
    // Writes bytes into a file of the folder.
    void write(const std::string& name, const std::string& bytes) const;

  private:
    std::string path_;
};

bool FileExists(const std::string& path);
std::string ReadFileBytes(const std::string& path);
