/*
 * Keeps user defaults as one libplist dictionary owned by the store. The constructor loads it from
 * the file, and valueForKey and setValueForKey work on it in memory. flush writes it as XML
 * through ccWritePlistFile, but only after a set since the last successful write. The destructor
 * flushes and then frees the dictionary, so a failed final write is only logged. The caches folder
 * is a process-wide setting held outside any store.
 */
#include "platform/host/linux/UserDefaultsStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "platform/host/linux/PlistConversion.h"

namespace tessera::host {

namespace {

// A function-local static exists on first use, whatever the order of static initialisation.
std::string& cachesFolderSetting() {
    static std::string folder;
    return folder;
}

}  // namespace

UserDefaultsStore::UserDefaultsStore(std::string path) : m_path(std::move(path)) { load(); }

UserDefaultsStore::~UserDefaultsStore() {
    flush();
    plist_free(m_root);
}

void UserDefaultsStore::load() {
    struct stat info {};
    // A missing file is not an error: the store starts with an empty dictionary.
    if (::stat(m_path.c_str(), &info) == 0) {
        plist_t root = ccReadPlistFile(m_path);
        // A file that parses but whose root is not a dictionary is treated like an unreadable one.
        if (root && plist_get_node_type(root) == PLIST_DICT) {
            m_root = root;
            return;
        }
        plist_free(root);
        // Keep what could not be read for a person to recover; a later write would replace it otherwise.
        std::string aside = m_path + ".bad";
        // When the rename fails the file stays at its path, and the empty dictionary below is used
        // all the same.
        if (std::rename(m_path.c_str(), aside.c_str()) == 0)
            CCLog("User defaults: %s is not a dictionary plist; moved to %s", m_path.c_str(), aside.c_str());
        else
            CCLog("User defaults: %s is not a dictionary plist and cannot be moved aside: %s", m_path.c_str(),
                  std::strerror(errno));
    }
    m_root = plist_new_dict();
}

plist_t UserDefaultsStore::valueForKey(const std::string& key) const {
    return plist_dict_get_item(m_root, key.c_str());
}

void UserDefaultsStore::setValueForKey(const std::string& key, plist_t value) {
    // The dictionary takes the node and frees any node previously under the key, which ends the
    // life of pointers handed out by valueForKey.
    plist_dict_set_item(m_root, key.c_str(), value);
    m_dirty = true;
}

bool UserDefaultsStore::flush() {
    if (!m_dirty)
        return true;
    if (!ccWritePlistFile(m_root, m_path, false)) {
        CCLog("User defaults: cannot write %s; the values stay in memory", m_path.c_str());
        return false;
    }
    m_dirty = false;
    return true;
}

void UserDefaultsStore::setCachesFolder(const std::string& folder) {
    std::string f = folder;
    // Trailing slashes are trimmed but a lone "/" is kept; "/tmp/c//" is stored as "/tmp/c".
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    cachesFolderSetting() = f;
}

std::string UserDefaultsStore::cachesFolder() {
    // An empty setting, including one set to "", falls back to the writable folder's Caches.
    if (!cachesFolderSetting().empty())
        return cachesFolderSetting();
    return CCFileUtils::sharedFileUtils()->getWritablePath() + "Caches";
}

}  // namespace tessera::host
