/*
 * Resolves asset names to full paths and reads files whole into memory. The instance is built
 * lazily by a maker the platform installs, then init seeds one search path and an empty
 * resolution. fullPathForFilename first renames a name through the optional lookup dictionary,
 * then tries hashed and prefixed candidates across every search path and resolution folder,
 * caching each hit by the asked name. The setters that replace search paths, resolutions or the
 * lookup dictionary clear that cache. getFileData and the readers built on it return new[] buffers
 * that the caller frees with delete[].
 */
#include "engine/base/CCFileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/CCTypeInfo.h"
#include "engine/base/ZipFile.h"
#include "engine/base/ccNameHash.h"
#include "engine/base/ccScramble.h"

namespace tessera {

CCFileUtils* CCFileUtils::s_sharedFileUtils = nullptr;

namespace {

// Set by setSharedFileUtilsMaker; it must be installed before the first sharedFileUtils call, or
// that call aborts.
CCFileUtils::Maker s_maker = nullptr;

// Kept outside any instance, so the setting survives purgeFileUtils.
bool s_popupNotify = true;

}  // namespace

CCFileUtils::CCFileUtils() = default;

CCFileUtils::~CCFileUtils() {
    lookupDictionary = nullptr;
    fullPathCache.clear();
    searchPaths.clear();
    resolutionsOrder.clear();
}

CCFileUtils* CCFileUtils::sharedFileUtils() {
    if (!s_sharedFileUtils) {
        if (!s_maker) {
            CCLog("CCFileUtils::sharedFileUtils: the platform installed no file utilities");
            std::abort();
        }
        // init runs on the made object after its construction, adding the default search path and
        // the empty resolution.
        s_sharedFileUtils = s_maker();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

void CCFileUtils::setSharedFileUtilsMaker(Maker maker) { s_maker = maker; }

void CCFileUtils::purgeFileUtils() {
    CCFileUtils* instance = s_sharedFileUtils;
    // The pointer is cleared before delete, so a later sharedFileUtils call builds a fresh
    // instance instead of returning the one being destroyed.
    s_sharedFileUtils = nullptr;
    delete instance;
}

uint32_t CCFileUtils::getClassTypeInfo() { return ccTypeKeyOf<CCFileUtils>(); }

bool CCFileUtils::init() {
    searchPaths.push_back(defaultRootPath);
    resolutionsOrder.push_back("");
    return true;
}

void CCFileUtils::purgeCachedEntries() { fullPathCache.clear(); }

unsigned char* CCFileUtils::getFileData(const char* fileName, const char* mode, unsigned long* size) {
    // The size is zeroed first so every failure below reports zero bytes.
    if (size)
        *size = 0;
    if (!fileName || !mode)
        return nullptr;
    const std::string path = fullPathForFilename(fileName);
    // Opening a pipe or a device could block for ever; only regular files are opened.
    struct stat before;
    if (stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return nullptr;
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file)
        return nullptr;

    // A folder opens on Linux, and its "length" can be anything: only regular files are read.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    // new[] is the contract with the caller, who frees the buffer with delete[].
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[length > 0 ? length : 1]);
    // Allocation failure returns null rather than throwing; an empty file got a one-byte buffer,
    // so success is still non-null, with size 0.
    if (!buffer) {
        std::fclose(file);
        return nullptr;
    }
    const size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(length), file);
    std::fclose(file);
    // A short read is not an error: size reports the bytes actually read, which may be fewer than
    // the length.
    if (size)
        *size = got;
    // release hands the buffer to the caller only on success; at every earlier return the
    // unique_ptr freed it.
    return buffer.release();
}

unsigned char* CCFileUtils::getFileDataUnscrambled(const char* fileName, const char* mode,
                                                   unsigned long* size) {
    unsigned long length = 0;
    unsigned char* data = getFileData(fileName, mode, &length);
    // The bytes are transformed in place by ccScrambleBytes; an empty or failed read is returned
    // untouched.
    if (data && length > 0)
        ccScrambleBytes(data, length);
    if (size)
        *size = length;
    return data;
}

unsigned char* CCFileUtils::getFileDataFromZip(const char* zipPath, const char* entryName,
                                               unsigned long* size) {
    if (size)
        *size = 0;
    // An empty archive path is refused; an empty entry name still reaches the archive.
    if (!zipPath || !entryName || !*zipPath)
        return nullptr;
    // The filter keeps the listing to the entry asked for; the lookup itself is by the exact name.
    ZipFile zip(zipPath, entryName);
    return zip.getFileData(entryName, size);
}

std::string CCFileUtils::fullPathForFilename(const char* fileName) {
    if (!fileName)
        return std::string();
    const std::string asked(fileName);
    if (isAbsolutePath(asked))
        return asked;

    // The cache is keyed by the name as asked, before the lookup dictionary renames it.
    auto cached = fullPathCache.find(asked);
    if (cached != fullPathCache.end())
        return cached->second;

    const std::string newName = getNewFilename(fileName);
    // makeHashedPath fills each slot: four hashed forms, three under fixed folders and one bare,
    // are tried before the plain renamed name.
    std::string candidates[5];
    makeHashedPath(candidates[0], ("res/HD/" + newName).c_str());
    makeHashedPath(candidates[1], ("script/" + newName).c_str());
    makeHashedPath(candidates[2], ("script/lib/" + newName).c_str());
    makeHashedPath(candidates[3], newName.c_str());
    candidates[4] = newName;

    // Candidates form the outer loop: a hashed file in the last search path wins over a plain one in the
    // first.
    for (const std::string& candidate : candidates) {
        for (const std::string& searchPath : searchPaths) {
            for (const std::string& resolution : resolutionsOrder) {
                std::string full = getPathForFilename(candidate, resolution, searchPath);
                if (!full.empty()) {
                    fullPathCache[asked] = full;
                    return full;
                }
            }
        }
    }
    // A miss is not cached, so the full search runs again on every call for that name, and the
    // asked name comes back unchanged.
    return asked;
}

void CCFileUtils::loadFilenameLookupDictionaryFromFile(const char* fileName) {
    if (!fileName)
        return;
    const std::string fullPath = fullPathForFilename(fileName);
    // fullPathForFilename returns the asked name on a miss, so this is empty only for an empty
    // name.
    if (fullPath.empty())
        return;
    CCRefPtr<CCDictionary> dict;
    dict.adopt(createCCDictionaryWithContentsOfFile(fullPath));
    if (!dict)
        return;
    auto* metadata = dynamic_cast<CCDictionary*>(dict->objectForKey(std::string("metadata")));
    // Only metadata version 1 is accepted; anything else leaves the current lookup dictionary in
    // place.
    if (metadata && metadata->valueForKey(std::string("version"))->intValue() == 1) {
        if (auto* filenames = dynamic_cast<CCDictionary*>(dict->objectForKey(std::string("filenames"))))
            setFilenameLookupDictionary(filenames);
    }
}

void CCFileUtils::setFilenameLookupDictionary(CCDictionary* dictionary) {
    // Renames change which candidates are tried, so cached paths are dropped.
    fullPathCache.clear();
    lookupDictionary = dictionary;
}

const char* CCFileUtils::fullPathFromRelativeFile(const char* fileName, const char* relativeTo) {
    std::string path = relativeTo ? relativeTo : "";
    const size_t slash = path.rfind('/');
    // Keeps the directory of relativeTo with its slash: for relativeTo "ui/menu.plist" and
    // fileName "btn.png" with no rename, the result is "ui/btn.png"; with no slash, only the file
    // name is left.
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    path += getNewFilename(fileName);
    // The text lives in the CCString made here, not in the local path, which is destroyed on
    // return.
    return CCString::create(path)->getCString();
}

void CCFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& dirs) {
    fullPathCache.clear();
    resolutionsOrder.clear();
    bool sawEmpty = false;
    for (std::string dir : dirs) {
        if (dir.empty()) {
            sawEmpty = true;
        } else if (dir.back() != '/') {
            dir += '/';
        }
        resolutionsOrder.push_back(dir);
    }
    if (!sawEmpty)
        resolutionsOrder.push_back("");
}

// Unlike setSearchResolutionsOrder, this stores the folder as given: no trailing slash is added
// and the cache is kept.
void CCFileUtils::addSearchResolutionsOrder(const char* dir) { resolutionsOrder.push_back(dir ? dir : ""); }

const std::vector<std::string>& CCFileUtils::getSearchResolutionsOrder() { return resolutionsOrder; }

std::string CCFileUtils::normalisedSearchPath(const std::string& path) {
    // Example: "mods" becomes defaultRootPath + "mods/", and "/data" becomes "/data/"; an empty
    // path becomes defaultRootPath itself, with a slash added if it lacks one.
    std::string result = isAbsolutePath(path) ? path : defaultRootPath + path;
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    fullPathCache.clear();
    searchPaths.clear();
    bool sawRoot = false;
    for (const std::string& path : paths) {
        std::string normalised = normalisedSearchPath(path);
        if (normalised == defaultRootPath)
            sawRoot = true;
        searchPaths.push_back(normalised);
    }
    // The root is appended last when missing, so it is always searched, after every given path.
    if (!sawRoot)
        searchPaths.push_back(defaultRootPath);
}

const std::vector<std::string>& CCFileUtils::getSearchPaths() { return searchPaths; }

void CCFileUtils::addSearchPath(const char* path) {
    searchPaths.push_back(normalisedSearchPath(path ? path : ""));
}

void CCFileUtils::insertSearchPath(const char* path, int index) {
    // An index equal to the size appends; any other out-of-range index is ignored.
    if (index < 0 || static_cast<size_t>(index) > searchPaths.size())
        return;
    std::string normalised = normalisedSearchPath(path ? path : "");
    if (std::find(searchPaths.begin(), searchPaths.end(), normalised) != searchPaths.end())
        return;
    searchPaths.insert(searchPaths.begin() + index, normalised);
}

void CCFileUtils::delSearchPath(const char* path) {
    std::string normalised = normalisedSearchPath(path ? path : "");
    // Removes every entry equal to the normalised path, so a path added twice by addSearchPath
    // goes in one call.
    searchPaths.erase(std::remove(searchPaths.begin(), searchPaths.end(), normalised), searchPaths.end());
}

int CCFileUtils::getSearchPathLength() { return static_cast<int>(searchPaths.size()); }

std::string CCFileUtils::getSearchPath(int index) {
    if (index < 0 || static_cast<size_t>(index) >= searchPaths.size())
        return std::string();
    return searchPaths[static_cast<size_t>(index)];
}

bool CCFileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

void CCFileUtils::setPopupNotify(bool notify) { s_popupNotify = notify; }

bool CCFileUtils::isPopupNotify() { return s_popupNotify; }

void CCFileUtils::addFileToLookupDictionary(const char* fileName, const char* key) {
    if (!lookupDictionary || !fileName || !key)
        return;
    // The key is the name as asked, and fileName is the replacement that getNewFilename will
    // return for it.
    lookupDictionary->setObject(CCString::create(fileName), std::string(key));
}

std::string CCFileUtils::getNewFilename(const char* fileName) {
    std::string name = fileName ? fileName : "";
    if (lookupDictionary) {
        auto* renamed = dynamic_cast<CCString*>(lookupDictionary->objectForKey(name));
        // An empty replacement or a non-string value leaves the name as it was.
        if (renamed && renamed->length() > 0)
            return renamed->getCString();
    }
    return name;
}

std::string CCFileUtils::getPathForFilename(const std::string& fileName, const std::string& resolution,
                                            const std::string& searchPath) {
    std::string folder;
    std::string file = fileName;
    const size_t slash = fileName.rfind('/');
    if (slash != std::string::npos) {
        folder = fileName.substr(0, slash + 1);
        file = fileName.substr(slash + 1);
    }
    // Worked example: candidate "a/b.png", resolution "hd/" and search path "/root/" give
    // "/root/a/hd/b.png"; the resolution folder goes between the file's folder and its name.
    return getFullPathForDirectoryAndFilename(searchPath + folder + resolution, file);
}

std::string CCFileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                            const std::string& file) {
    std::string full = directory + file;
    // An empty result means not found; the loop in fullPathForFilename then tries the next
    // combination.
    return isFileExist(full) ? full : std::string();
}

CCDictionary* CCFileUtils::createCCDictionaryWithContentsOfFile(const std::string& fileName) {
    return nullptr;
}

bool CCFileUtils::writeToFile(CCDictionary* dictionary, const std::string& fullPath) { return false; }

CCArray* CCFileUtils::createCCArrayWithContentsOfFile(const std::string& fileName) { return nullptr; }

// The container readers live here, beside the reader they call.

CCArray* CCArray::createWithContentsOfFile(const char* fileName) {
    CCArray* array = createWithContentsOfFileThreadSafe(fileName);
    // The reader's result is owned by the caller, so this form hands that reference to the pool.
    if (array)
        array->autorelease();
    return array;
}

CCArray* CCArray::createWithContentsOfFileThreadSafe(const char* fileName) {
    return CCFileUtils::sharedFileUtils()->createCCArrayWithContentsOfFile(fileName ? fileName : "");
}

CCDictionary* CCDictionary::createWithContentsOfFile(const char* fileName) {
    CCDictionary* dict = createWithContentsOfFileThreadSafe(fileName);
    if (dict)
        dict->autorelease();
    return dict;
}

CCDictionary* CCDictionary::createWithContentsOfFileThreadSafe(const char* fileName) {
    return CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(fileName ? fileName : "");
}

CCString* CCString::createWithContentsOfFile(const char* fileName) {
    unsigned long size = 0;
    // The unique_ptr frees the buffer with delete[] on return, matching getFileData's new[], so
    // createWithData must not keep the pointer.
    std::unique_ptr<unsigned char[]> data(CCFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size));
    if (!data)
        return nullptr;
    return createWithData(data.get(), size);
}

}  // namespace tessera
