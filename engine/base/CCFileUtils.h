#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCArray;
class CCDictionary;

// The one object through which the engine and the scripts find and read files. A resource name is resolved by
// trying five candidates (the hashed paths of "res/HD/" + name, "script/" + name, "script/lib/" + name and of
// the name, then the plain name); each candidate is tried in every search path, and within it in every
// resolution directory, before the next. Answers are cached per name until the search paths, the resolution
// order or the lookup dictionary are replaced, or purgeCachedEntries is called.
// The platform supplies the subclass, the shared instance, the writable folder, existence tests and plists.
// Main thread only.
class CCFileUtils {
public:
    // The one instance, made on first use by the maker the platform installed at start (see
    // setSharedFileUtilsMaker); without one the program stops with a log line: the engine cannot read files.
    static CCFileUtils* sharedFileUtils();
    // The platform's slot: the maker returns a new, not yet initialised instance of its subclass.
    typedef CCFileUtils* (*Maker)();
    static void setSharedFileUtilsMaker(Maker maker);
    // Deletes the shared instance when there is one.
    static void purgeFileUtils();

    virtual ~CCFileUtils();

    // Type key of CCFileUtils (engine type-key rule over its type name).
    virtual uint32_t getClassTypeInfo();

    virtual void purgeCachedEntries();

    // Whole-file reads. The buffer is made with new[] (free it with delete[]); size receives its length in
    // bytes. Null with size 0 when the file cannot be opened or is not a regular file.
    virtual unsigned char* getFileData(const char* fileName, const char* mode, unsigned long* size);
    // getFileData, then the descrambling transform (engine/base/ccScramble.h) over the first 128 bytes.
    virtual unsigned char* getFileDataUnscrambled(const char* fileName, const char* mode,
                                                  unsigned long* size);
    // One entry, named exactly (case-sensitive), of the zip archive at zipPath (not resolved).
    virtual unsigned char* getFileDataFromZip(const char* zipPath, const char* entryName,
                                              unsigned long* size);

    // The full path of a resource name; an absolute name comes back unchanged, an unresolved one as asked.
    virtual std::string fullPathForFilename(const char* fileName);
    // Installs the "filenames" dictionary of a lookup plist whose "metadata" has "version" 1; else no change.
    virtual void loadFilenameLookupDictionaryFromFile(const char* fileName);
    // Retains the new dictionary (null allowed), releases the old one and empties the cache.
    virtual void setFilenameLookupDictionary(CCDictionary* dictionary);
    // relativeTo up to its last "/", then the renamed fileName; the text of an autoreleased CCString.
    virtual const char* fullPathFromRelativeFile(const char* fileName, const char* relativeTo);

    // Non-empty entries get a trailing "/"; "" is appended when none was empty; the cache is emptied.
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& dirs);
    // Appends the text unchanged; the cache is kept.
    virtual void addSearchResolutionsOrder(const char* dir);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();

    // Rebuilds the list from normalised paths (relative ones get defaultRootPath in front, all end in "/"),
    // then appends defaultRootPath when no entry equals it; the cache is emptied.
    virtual void setSearchPaths(const std::vector<std::string>& paths);
    virtual const std::vector<std::string>& getSearchPaths();
    // The next four normalise the path as setSearchPaths does and keep the cache.
    void addSearchPath(const char* path);
    // Inserts before index (0 to count) unless an equal entry exists; other indexes do nothing.
    void insertSearchPath(const char* path, int index);
    // Removes every equal entry.
    void delSearchPath(const char* path);
    int getSearchPathLength();
    // A copy of the entry; "" for an index out of range.
    std::string getSearchPath(int index);

    // The writable folder, ending in "/".
    virtual std::string getWritablePath() = 0;
    virtual std::string getWriteablePath() = 0;
    virtual std::string getWriteableDataPath() = 0;
    virtual bool isFileExist(const std::string& path) = 0;
    // Base form: the first character is "/".
    virtual bool isAbsolutePath(const std::string& path);

    // A process-wide flag for the scripts; the file utilities do not consult it.
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify();

    // Stores a new CCString of fileName under key when a lookup dictionary is installed; the cache is kept.
    void addFileToLookupDictionary(const char* fileName, const char* key);

    virtual bool init();
    // The lookup dictionary's non-empty string entry for the name, else the name.
    virtual std::string getNewFilename(const char* fileName);
    // getFullPathForDirectoryAndFilename (searchPath + folder part of name + resolution, file part of name).
    virtual std::string getPathForFilename(const std::string& fileName, const std::string& resolution,
                                           const std::string& searchPath);
    // Base form: directory + file when isFileExist says so, else "".
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& file);

    // Plists (platform). The caller owns the one reference of the result.
    // Base forms: null, null, false.
    virtual CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& fileName);
    // False when the file could not be written.
    virtual bool writeToFile(CCDictionary* dictionary, const std::string& fullPath);
    virtual CCArray* createCCArrayWithContentsOfFile(const std::string& fileName);

protected:
    CCFileUtils();

    // Made by sharedFileUtils; deleted by purgeFileUtils.
    static CCFileUtils* s_sharedFileUtils;

    std::string normalisedSearchPath(const std::string& path);

    CCRefPtr<CCDictionary> lookupDictionary;
    std::vector<std::string> resolutionsOrder;
    std::vector<std::string> searchPaths;
    std::string defaultRootPath;
    std::map<std::string, std::string> fullPathCache;
};

}  // namespace tessera
