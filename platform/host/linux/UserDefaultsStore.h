#pragma once

#include <plist/plist.h>

#include <string>

namespace tessera::host {

// Stand-in for the device's user defaults: typed values (plist booleans, integers, reals, strings) by key,
// held in memory and stored as an XML plist file written atomically. The file is read when the store is
// made; a file that cannot be parsed as a dictionary is moved aside to "<path>.bad" (logged) so the next
// write does not destroy it. Pending changes are written on flush and when the store is destroyed.
// Main thread only.
class UserDefaultsStore {
public:
    explicit UserDefaultsStore(std::string path);
    ~UserDefaultsStore();
    UserDefaultsStore(const UserDefaultsStore&) = delete;
    UserDefaultsStore& operator=(const UserDefaultsStore&) = delete;

    // The value node (owned by the store, valid until the key is set again), or null.
    plist_t valueForKey(const std::string& key) const;
    // Takes ownership of the node.
    void setValueForKey(const std::string& key, plist_t value);
    // True when nothing was pending or the file was written; false (logged) when the write failed, and the
    // changes stay pending.
    bool flush();

    const std::string& path() const { return m_path; }

    // The folder the platform reports as the user's caches folder. Defaults to "<writable folder>Caches".
    static void setCachesFolder(const std::string& folder);
    static std::string cachesFolder();

private:
    void load();

    std::string m_path;
    plist_t m_root = nullptr;
    bool m_dirty = false;
};

}  // namespace tessera::host
