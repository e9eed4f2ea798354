/*
 * Answers the engine's file questions on Linux from two process-wide folders, the bundle folder
 * and the writable folder. Each is kept in a function-local static that starts as the current
 * working directory and is replaced by the static setters with trailing slashes removed. Relative
 * names are joined onto the bundle folder and checked with stat, while absolute names are checked
 * as given. Plist reading and writing go through the host conversion helpers, and each libplist
 * tree made here is freed here once it has been converted.
 */
#include "platform/CCFileUtilsLinux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCTypeInfo.h"
#include "platform/host/linux/PlistConversion.h"

namespace tessera {

namespace {

// Falls back to "." when getcwd fails, for instance when the path does not fit in PATH_MAX bytes.
std::string currentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// A lone "/" is kept so the root stays a folder: "/data//" becomes "/data", "///" becomes "/", and
// an empty string stays empty.
std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Made on first use, so the working directory read is the one at that first call; a setter called
// earlier replaces it before it is ever read.
std::string& bundleFolder() {
    static std::string folder = currentFolder();
    return folder;
}

std::string& writableFolder() {
    static std::string folder = currentFolder();
    return folder;
}

bool pathExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Avoids a double slash at the root: with bundle "/" and "a.png" the result is "/a.png", otherwise
// "bundle/a.png".
std::string inBundle(const std::string& relative) {
    const std::string& bundle = bundleFolder();
    return bundle == "/" ? "/" + relative : bundle + "/" + relative;
}

}  // namespace

CCFileUtils* CCFileUtilsLinux::make() { return new CCFileUtilsLinux(); }

void CCFileUtilsLinux::setBundleFolder(const std::string& folder) {
    bundleFolder() = withoutTrailingSlashes(folder);
}

void CCFileUtilsLinux::setWritableFolder(const std::string& folder) {
    writableFolder() = withoutTrailingSlashes(folder);
}

const std::string& CCFileUtilsLinux::getBundleFolder() { return bundleFolder(); }

uint32_t CCFileUtilsLinux::getClassTypeInfo() { return ccTypeKeyOf<CCFileUtils>(); }

std::string CCFileUtilsLinux::getWritablePath() {
    const std::string& folder = writableFolder();
    return folder == "/" ? folder : folder + "/";
}

std::string CCFileUtilsLinux::getWriteablePath() { return getWritablePath(); }

std::string CCFileUtilsLinux::getWriteableDataPath() { return getWritablePath(); }

bool CCFileUtilsLinux::isFileExist(const std::string& path) {
    if (path.empty())
        return false;
    if (isAbsolutePath(path))
        return pathExists(path);
    return pathExists(inBundle(path));
}

bool CCFileUtilsLinux::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Directory and file are joined with no separator, so the directory must already end in "/";
// "img/" and "a.png" are tried as bundle + "/img/a.png", and a missing file gives "".
std::string CCFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                                 const std::string& file) {
    if (!isAbsolutePath(directory)) {
        std::string full = inBundle(directory + file);
        return pathExists(full) ? full : std::string();
    }
    std::string full = directory + file;
    return pathExists(full) ? full : std::string();
}

// A null root from a missing or unreadable file still goes to the converter; only a non-null root
// is freed.
CCDictionary* CCFileUtilsLinux::createCCDictionaryWithContentsOfFile(const std::string& fileName) {
    const std::string fullPath = fullPathForFilename(fileName.c_str());
    plist_t root = ccReadPlistFile(fullPath);
    CCDictionary* result = ccDictionaryFromPlist(root);
    if (root)
        plist_free(root);
    return result;
}

bool CCFileUtilsLinux::writeToFile(CCDictionary* dictionary, const std::string& fullPath) {
    plist_t root = ccPlistFromDictionary(dictionary);
    if (!root)
        return false;
    // The tree is freed whether or not the write succeeded.
    const bool ok = ccWritePlistFile(root, fullPath, false);
    plist_free(root);
    return ok;
}

CCArray* CCFileUtilsLinux::createCCArrayWithContentsOfFile(const std::string& fileName) {
    const std::string fullPath = fullPathForFilename(fileName.c_str());
    plist_t root = ccReadPlistFile(fullPath);
    CCArray* result = ccArrayFromPlist(root);
    if (root)
        plist_free(root);
    // A null conversion is replaced by a new empty array, which, like a converted one, belongs to
    // the caller.
    return result ? result : new CCArray();
}

}  // namespace tessera
