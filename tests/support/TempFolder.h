#pragma once

#include <string>
#include <vector>

namespace tessera::test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the object dies.
// Paths given to the helpers are relative to it; missing parent folders are made.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's absolute path, without a trailing "/".
    const std::string& path() const { return m_path; }
    // path() + "/" + relative.
    std::string at(const std::string& relative) const;

    // Writes the bytes as a file; returns its absolute path. Fails the test when it cannot.
    std::string write(const std::string& relative, const std::string& bytes) const;
    // Writes the bytes scrambled with the engine's transform, as image and CCZ files are stored.
    std::string writeScrambled(const std::string& relative, const std::string& bytes) const;
    std::string makeFolder(const std::string& relative) const;

    // The file's bytes; empty when it cannot be read.
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // Every file and folder below the root, relative, sorted ("d/", "d/a.txt").
    std::vector<std::string> list() const;

private:
    std::string m_path;
};

// Reads a whole file by absolute path; empty when it cannot be read.
std::string readFileBytes(const std::string& path);

}  // namespace tessera::test
