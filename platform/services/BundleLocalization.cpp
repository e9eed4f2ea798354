/*
 * Finds a bundle's strings table for the person's languages and looks keys up in it. The
 * constructor lists the bundle's .lproj folders and builds an ordered candidate list from the
 * preferred languages, the bundle's development region and Base. It then loads the first matching
 * folder whose table reads and parses. ccLocalizedString keeps one instance and rebuilds it when
 * the bundle folder or the language list changes. A key with no entry comes back unchanged.
 */
#include "platform/services/BundleLocalization.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/base/CCLog.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/linux/FolderAppBundle.h"
#include "platform/host/interfaces/HostPlatform.h"

namespace tessera {

namespace {

// Tables over 16 MiB are refused before any byte is read.
constexpr off_t kMaxTableBytes = 16 * 1024 * 1024;
constexpr const char* kLprojSuffix = ".lproj";
constexpr const char* kTableName = "Localizable.strings";

// Language names as compared: lower case, "_" as "-".
std::string comparable(const std::string& language) {
    std::string out = language;
    for (char& c : out)
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The names of the bundle's "<name>.lproj" folders, without the suffix.
std::vector<std::string> lprojNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    // The error_code forms do not throw; an iteration error ends the listing with the names found
    // so far.
    for (; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const size_t suffix = std::char_traits<char>::length(kLprojSuffix);
        // The name must be longer than the suffix, so a folder named just ".lproj" is skipped.
        if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kLprojSuffix) == 0 &&
            it->is_directory(error))
            names.push_back(name.substr(0, name.size() - suffix));
    }
    // Sorting makes the first of several equally matching folders the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

// The file's bytes; false when it is missing, not a file, too large or unreadable (the last two logged).
bool readTable(const std::string& path, std::string& out) {
    struct stat info;
    // stat follows symlinks, so a link to a regular file is read.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (info.st_size > kMaxTableBytes) {
        CCLogTagged(LogLevel::Error, "strings table", "%s is larger than %lld bytes: not read", path.c_str(),
                    static_cast<long long>(kMaxTableBytes));
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        CCLogTagged(LogLevel::Error, "strings table", "%s cannot be opened: not read", path.c_str());
        return false;
    }
    out.resize(static_cast<size_t>(info.st_size));
    // An empty file skips fread; after a short read only the bytes read are kept.
    size_t got = out.empty() ? 0 : std::fread(&out[0], 1, out.size(), file);
    std::fclose(file);
    out.resize(got);
    return true;
}

}  // namespace

std::vector<std::string> BundleLocalization::candidates(const std::vector<std::string>& languages,
                                                        const std::string& developmentRegion) {
    std::vector<std::string> out;
    // Adds a language, then each shorter prefix cut at the last - or _, skipping any already
    // listed.
    auto addWithParents = [&out](std::string language) {
        while (!language.empty()) {
            if (std::find(out.begin(), out.end(), language) == out.end())
                out.push_back(language);
            size_t cut = language.find_last_of("-_");
            language = cut == std::string::npos ? std::string() : language.substr(0, cut);
        }
    };
    // Languages {"en-GB", "fr"} with region "en" give en-GB, en, fr, Base.
    for (const std::string& language : languages)
        addWithParents(language);
    // An empty development region falls back to en.
    addWithParents(developmentRegion.empty() ? "en" : developmentRegion);
    addWithParents("Base");
    return out;
}

BundleLocalization::BundleLocalization(const std::string& bundleFolder,
                                       const std::vector<std::string>& languages) {
    const std::vector<std::string> folders = lprojNames(bundleFolder);
    // With no .lproj folders the table stays empty and every key comes back as itself.
    if (folders.empty())
        return;
    std::string region;
    host::FolderAppBundle(bundleFolder, 1.0f).infoString("CFBundleDevelopmentRegion", region);
    // Candidate order decides the match; within one candidate, a folder whose table is missing,
    // unreadable or fails to parse is passed over for the next.
    for (const std::string& language : candidates(languages, region)) {
        for (const std::string& folder : folders) {
            if (comparable(folder) != comparable(language))
                continue;
            const std::string lproj = folder + kLprojSuffix;
            const std::string path = bundleFolder + "/" + lproj + "/" + kTableName;
            std::string bytes;
            if (!readTable(path, bytes))
                continue;
            if (ccParseStringsFile(bytes.data(), bytes.size(), path, m_table)) {
                m_localization = lproj;
                return;
            }
        }
    }
}

std::string BundleLocalization::localizedString(const std::string& key) const {
    auto found = m_table.find(key);
    // A missing key returns the key itself.
    return found == m_table.end() ? key : found->second;
}

std::string ccLocalizedString(const std::string& key) {
    // One table per bundle folder and language list: a run has one of each, tests change them.
    static std::string s_folder;
    static std::vector<std::string> s_languages;
    static std::unique_ptr<BundleLocalization> s_localization;
    const std::string& folder = CCFileUtilsLinux::getBundleFolder();
    const std::vector<std::string>& languages = host::HostPlatform::current().profile().languages;
    // The table is rebuilt, and reread from disk, when either input changes.
    if (!s_localization || folder != s_folder || languages != s_languages) {
        s_folder = folder;
        s_languages = languages;
        s_localization = std::make_unique<BundleLocalization>(folder, languages);
    }
    return s_localization->localizedString(key);
}

}  // namespace tessera
