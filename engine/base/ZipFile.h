#pragma once

#include <set>
#include <string>

namespace tessera {

struct ZipFilePrivate;

// A zip archive whose entries are listed once (those whose names begin with a filter) and read by name.
class ZipFile {
public:
    // Opens the archive at zipPath (used as given, not resolved); when it opened, applies the filter.
    ZipFile(const std::string& zipPath, const std::string& filter = std::string());
    virtual ~ZipFile();

    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // Lists the entries whose names begin with filter (all for ""); true when the archive is open.
    // Entries whose names are 256 bytes or longer, and every entry of a name that appears more than once,
    // are not listed and are counted as unlisted.
    bool setFilter(const std::string& filter);

    // A new buffer (new[]) of the entry's bytes, size set to its length; null with size 0 when the archive is
    // not open, the entry is not listed, its declared size does not fit its data, or it cannot be read whole
    // with a correct checksum.
    unsigned char* getFileData(const std::string& fileName, unsigned long* size);

    // Writes every listed entry under destDir: names ending in "/" as folders (mode 0750), others as files,
    // each through a temporary file renamed over the destination once the entry was read whole.
    // False when the archive is not open or any entry was skipped: unsafe names (absolute, "..", too long),
    // names that appear twice, symbolic links, entries whose data overlaps another's, unreadable entries and
    // files that cannot be written; nothing is written for a skipped entry.
    bool extractAll(const std::string& destDir);

private:
    // Names of listed entries whose compressed data overlaps another entry's.
    std::set<std::string> entriesSharingData();

    ZipFilePrivate* m_data;
};

}  // namespace tessera
