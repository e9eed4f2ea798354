#pragma once

#include <string>

#include "engine/base/CCFileUtils.h"

namespace tessera {

// The Linux half of the file utilities. The host names two folders before the first sharedFileUtils call:
// the bundle folder (the read-only resources shipped with the program; relative names are looked up under
// it) and the writable folder (getWritablePath answers it followed by "/"). Both default to the current
// working directory. Plists are read in binary and XML form and written as XML, atomically.
class CCFileUtilsLinux : public CCFileUtils {
public:
    // Folders are used as given; trailing "/" are dropped. Later calls change the answers of the shared
    // instance too (the full-path cache is not emptied).
    static void setBundleFolder(const std::string& folder);
    static void setWritableFolder(const std::string& folder);
    static const std::string& getBundleFolder();
    // The maker installed in the engine's file-utilities slot (platform/PlatformSlots.h).
    static CCFileUtils* make();

    uint32_t getClassTypeInfo() override;

    std::string getWritablePath() override;
    std::string getWriteablePath() override;
    std::string getWriteableDataPath() override;

    // Empty: false. Absolute: a file or folder exists there. Relative: it exists under the bundle folder.
    bool isFileExist(const std::string& path) override;
    bool isAbsolutePath(const std::string& path) override;
    // Relative directory: the bundle folder's file, or "". Absolute: directory + file when it exists, or "".
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& file) override;

    // Null when the resolved file is missing, malformed, or not a dictionary plist.
    CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& fileName) override;
    // An XML plist, written atomically; false when it could not be written.
    bool writeToFile(CCDictionary* dictionary, const std::string& fullPath) override;
    // Never null: empty when the resolved file is missing, malformed, or not an array plist.
    CCArray* createCCArrayWithContentsOfFile(const std::string& fileName) override;

private:
    CCFileUtilsLinux() = default;
};

}  // namespace tessera
