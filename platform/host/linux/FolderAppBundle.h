#pragma once

#include "platform/host/interfaces/AppBundle.h"

namespace tessera::host {

// The bundle as a folder: "Info.plist" (binary or XML) holds the information dictionary, read once at first
// use. An image name without extension is looked up as "<name>@2x.png" on a screen of scale 2 or more, then
// as "<name>.png"; a name with an extension is taken as it stands. A file whose name ends in "@2x" before
// its extension has scale 2. PNG and JPEG files are read. A resource is the file of that name in the folder
// itself (no sub-folders).
class FolderAppBundle : public AppBundle {
public:
    FolderAppBundle(std::string folder, float screenScale);
    ~FolderAppBundle() override;
    FolderAppBundle(const FolderAppBundle&) = delete;
    FolderAppBundle& operator=(const FolderAppBundle&) = delete;

    plist_t infoDictionary() const override;
    bool imageNamed(const std::string& name, BundleImage& out) const override;
    bool resourceData(const std::string& name, std::vector<unsigned char>& out) const override;

private:
    bool loadImage(const std::string& file, BundleImage& out) const;

    std::string m_folder;
    float m_screenScale;
    mutable bool m_infoRead = false;
    mutable plist_t m_info = nullptr;
};

}  // namespace tessera::host
