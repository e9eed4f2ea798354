#pragma once

#include <string>

namespace TesseraAudio {

class CDUtilities {
public:
    // An absolute path unchanged; a relative one as the bundle's file of that name and folder when the
    // bundle has it; otherwise the path as given.
    static std::string fullPathFromRelativePath(const std::string& path);
    // The application bundle's folder, set by the platform at start-up; empty: no bundle.
    static void setBundleFolder(const std::string& folder);
    static const std::string& bundleFolder();
};

}  // namespace TesseraAudio
