/*
 * Serves a bundle kept as a plain folder: its information dictionary, its images and its raw
 * resource files. Every file passes through readFile, which refuses anything that is not a regular
 * file or is over a size cap. imageNamed chooses which file names to try, loadImage decodes one
 * and takes its scale from an "@2x" suffix, and infoDictionary keeps the parsed Info.plist in
 * mutable members so const callers share one read.
 */
#include "platform/host/linux/FolderAppBundle.h"

#include <sys/stat.h>

#include <cstdint>

#include "engine/base/CCLog.h"
#include "engine/render/CCImageCodecs.h"
#include "platform/host/linux/PlistConversion.h"

namespace tessera::host {

namespace {

// Caps compared with stat's size before reading: 64 MiB for an image, 16 MiB for any other
// resource.
constexpr off_t kMaxImageFileBytes = 64 * 1024 * 1024;
constexpr off_t kMaxResourceFileBytes = 16 * 1024 * 1024;

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// out is trimmed to the count fread returns, and that count is not checked against the size, so a
// short read still returns true; an empty file gives an empty vector and true without calling
// fread.
bool readFile(const std::string& path, std::vector<unsigned char>& out, off_t limit = kMaxImageFileBytes,
              const char* what = "image") {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (info.st_size > limit) {
        CCLogTagged(LogLevel::Error, "bundle", "%s %s is larger than %lld bytes: not read", what,
                    path.c_str(), static_cast<long long>(limit));
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    out.resize(static_cast<size_t>(info.st_size));
    size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), file);
    std::fclose(file);
    out.resize(got);
    return true;
}

}  // namespace

// Shared by every bundle: false unless the dictionary exists and the key holds a string; a string
// whose pointer comes back null is given as empty text.
bool AppBundle::infoString(const char* key, std::string& out) const {
    plist_t info = infoDictionary();
    if (!info || plist_get_node_type(info) != PLIST_DICT)
        return false;
    plist_t value = plist_dict_get_item(info, key);
    if (!value || plist_get_node_type(value) != PLIST_STRING)
        return false;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(value, &length);
    out.assign(text ? text : "", text ? static_cast<size_t>(length) : 0);
    return true;
}

// A bundle that does not override this has no resources.
bool AppBundle::resourceData(const std::string&, std::vector<unsigned char>&) const { return false; }

FolderAppBundle::FolderAppBundle(std::string folder, float screenScale)
    : m_folder(std::move(folder)), m_screenScale(screenScale) {}

FolderAppBundle::~FolderAppBundle() {
    if (m_info)
        plist_free(m_info);
}

plist_t FolderAppBundle::infoDictionary() const {
    // The flag is set before reading, so a missing or non-dictionary Info.plist is not looked for
    // again and later calls return null.
    if (!m_infoRead) {
        m_infoRead = true;
        std::string path = m_folder + "/Info.plist";
        struct stat info;
        if (::stat(path.c_str(), &info) == 0)
            m_info = ccReadPlistFile(path);
        if (m_info && plist_get_node_type(m_info) != PLIST_DICT) {
            CCLogTagged(LogLevel::Error, "bundle", "%s is not a dictionary: the bundle has no information",
                        path.c_str());
            plist_free(m_info);
            m_info = nullptr;
        }
    }
    return m_info;
}

bool FolderAppBundle::imageNamed(const std::string& name, BundleImage& out) const {
    if (name.empty() || name.find('/') != std::string::npos)
        return false;
    size_t dot = name.rfind('.');
    // dot > 0 keeps a leading dot from counting as an extension: ".icon" is looked up as
    // ".icon.png".
    if (dot != std::string::npos && dot > 0)
        return loadImage(name, out);
    if (m_screenScale >= 2.0f && !endsWith(name, "@2x") && loadImage(name + "@2x.png", out))
        return true;
    return loadImage(name + ".png", out);
}

bool FolderAppBundle::resourceData(const std::string& name, std::vector<unsigned char>& out) const {
    // Names stay inside the folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    return readFile(m_folder + "/" + name, out, kMaxResourceFileBytes, "resource");
}

bool FolderAppBundle::loadImage(const std::string& file, BundleImage& out) const {
    std::vector<unsigned char> bytes;
    if (!readFile(m_folder + "/" + file, bytes))
        return false;
    CCDecodedImage decoded;
    if (!ccDecodeRecognisedImage(bytes.data(), bytes.size(), decoded))
        return false;
    std::string base = file.substr(0, file.rfind('.'));
    out.rgba = std::move(decoded.pixels);
    out.pixelWidth = decoded.width;
    out.pixelHeight = decoded.height;
    out.scale = endsWith(base, "@2x") ? 2.0f : 1.0f;
    return true;
}

}  // namespace tessera::host
