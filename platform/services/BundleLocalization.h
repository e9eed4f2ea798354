#pragma once

#include <string>
#include <vector>

#include "platform/StringsFile.h"

namespace tessera {

// The translation table of an application bundle for a list of preferred languages: the bundle's
// "<language>.lproj/Localizable.strings" (text or compiled, see ccParseStringsFile) of the first language
// that has one. The languages tried, in order: each preferred language as given and then with its trailing
// parts dropped one by one ("zh-Hans-CN", "zh-Hans", "zh"), then the bundle's development region (the
// information dictionary's "CFBundleDevelopmentRegion", "en" when it names none) the same way, then "Base".
// Folder names match case-insensitively, with "_" taken as "-". A table that cannot be read is logged and
// the next language tried. Read once, at construction. Main thread only.
class BundleLocalization {
public:
    BundleLocalization(const std::string& bundleFolder, const std::vector<std::string>& languages);

    // The table's text for the key, or the key itself when there is none.
    std::string localizedString(const std::string& key) const;

    // The folder name of the language whose table is used ("ja.lproj"), empty when none is.
    const std::string& localization() const { return m_localization; }
    const StringsTable& table() const { return m_table; }

    // The languages tried, in order, before they are matched to the bundle's folders.
    static std::vector<std::string> candidates(const std::vector<std::string>& languages,
                                               const std::string& developmentRegion);

private:
    std::string m_localization;
    StringsTable m_table;
};

// The running program's translation of `key`: the table of its application bundle (the file utilities'
// bundle folder) for the device's preferred languages, read at first use; the key itself when there is
// none. Main thread only.
std::string ccLocalizedString(const std::string& key);

}  // namespace tessera
