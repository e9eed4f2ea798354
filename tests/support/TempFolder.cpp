/*
 * Makes a uniquely named folder with mkdtemp, builds paths under it and removes it recursively on
 * destruction. Setup and write failures go through gtest's ADD_FAILURE, which marks the test
 * failed but lets it continue; reads and checks return empty or false instead. Filesystem calls
 * use the std::error_code overloads, so none of them throw.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/ccScramble.h"

namespace fs = std::filesystem;

namespace tessera::test {

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the six X's in place, hence
    // the writable, null-terminated copy.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessera-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    m_path = name.data();
}

TempFolder::~TempFolder() {
    std::error_code error;
    // Tests may make folders read-only; give the owner back write access so everything can go.
    for (auto it = fs::recursive_directory_iterator(m_path, error); !error && it != fs::end(it);
         it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    // The root is done separately because the recursive iterator yields only entries below it.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_path, error);
}

std::string TempFolder::at(const std::string& relative) const { return m_path + "/" + relative; }

std::string TempFolder::write(const std::string& relative, const std::string& bytes) const {
    const std::string full = at(relative);
    std::error_code error;
    fs::create_directories(fs::path(full).parent_path(), error);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checking after close also catches failures that only show when the buffer is flushed.
    if (!out)
        ADD_FAILURE() << "cannot write fixture " << full;
    return full;
}

std::string TempFolder::writeScrambled(const std::string& relative, const std::string& bytes) const {
    std::string scrambled = bytes;
    // Scrambles a copy, so the caller's bytes are unchanged.
    ccScrambleBytes(reinterpret_cast<unsigned char*>(scrambled.data()), scrambled.size());
    return write(relative, scrambled);
}

std::string TempFolder::makeFolder(const std::string& relative) const {
    const std::string full = at(relative);
    std::error_code error;
    fs::create_directories(full, error);
    if (error)
        ADD_FAILURE() << "cannot make folder " << full << ": " << error.message();
    return full;
}

std::string TempFolder::read(const std::string& relative) const { return readFileBytes(at(relative)); }

bool TempFolder::exists(const std::string& relative) const {
    std::error_code error;
    return fs::exists(at(relative), error);
}

std::vector<std::string> TempFolder::list() const {
    std::vector<std::string> out;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(m_path, error); !error && it != fs::end(it);
         it.increment(error)) {
        std::string relative = fs::relative(it->path(), m_path, error).string();
        // The trailing slash marks folders; a folder such as "d/" is a prefix of its entries'
        // paths, so it sorts before them.
        if (it->is_directory(error))
            relative += "/";
        out.push_back(relative);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file and an empty file both give an empty string.
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tessera::test
