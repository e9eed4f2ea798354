/*
 * Keeps one process-wide bundle folder, stored with a trailing slash, and resolves a relative path
 * against it only when the joined path names an existing regular file.
 */
#include "audio/CDUtilities.h"

#include <sys/stat.h>

namespace TesseraAudio {

namespace {
std::string& folder() {
    static std::string bundle;
    return bundle;
}
}  // namespace

void CDUtilities::setBundleFolder(const std::string& bundle) {
    folder() = bundle;
    // For example "res" becomes "res/", so "a.wav" joins to "res/a.wav"; an empty folder stays
    // empty and disables the lookup.
    if (!folder().empty() && folder().back() != '/')
        folder() += '/';
}

const std::string& CDUtilities::bundleFolder() { return folder(); }

std::string CDUtilities::fullPathFromRelativePath(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    if (folder().empty() || path.empty())
        return path;
    const std::string candidate = folder() + path;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return candidate;
    return path;
}

}  // namespace TesseraAudio
