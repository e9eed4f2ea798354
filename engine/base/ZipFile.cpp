#include "engine/base/ZipFile.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "engine/base/CCLog.h"

namespace tessera {

namespace {

constexpr size_t kNameBufferSize = 256;
constexpr size_t kPathBufferSize = 256;
constexpr unsigned long kMaxDeflateRatio = 1032;

struct ZipEntryInfo {
    unz_file_pos pos;
    uLong uncompressed_size;
};

// Names that would land outside the target folder are refused.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

struct ZipFilePrivate {
    std::string path;
    unzFile zipFile = nullptr;
    std::map<std::string, ZipEntryInfo> fileList;
    // Entries the walk could not list (names too long, positions that could not be recorded).
    unsigned int unlisted = 0;
};

ZipFile::ZipFile(const std::string& zipPath, const std::string& filter) : m_data(new ZipFilePrivate) {
    m_data->path = zipPath;
    // Opening a pipe or a device could block for ever; only regular files are opened.
    struct stat info;
    const char* reason = nullptr;
    if (stat(zipPath.c_str(), &info) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file";
    else if (!(m_data->zipFile = unzOpen(zipPath.c_str())))
        reason = "not a zip archive";
    if (reason) {
        CCLog("ZipFile: cannot open %s: %s", zipPath.c_str(), reason);
        return;
    }
    setFilter(filter);
}

ZipFile::~ZipFile() {
    if (m_data->zipFile) unzClose(m_data->zipFile);
    delete m_data;
}

bool ZipFile::setFilter(const std::string& filter) {
    m_data->fileList.clear();
    m_data->unlisted = 0;
    if (!m_data->zipFile) return false;

    char name[kNameBufferSize];
    unz_file_info info;
    // minizip ends the walk at the central directory's entry count or at the first unreadable record.
    int status = unzGoToFirstFile(m_data->zipFile);
    while (status == UNZ_OK) {
        if (unzGetCurrentFileInfo(m_data->zipFile, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        ZipEntryInfo entry;
        if (info.size_filename >= kNameBufferSize) {
            CCLog("ZipFile: %s: skipping an entry whose name is %lu bytes long", m_data->path.c_str(),
                  static_cast<unsigned long>(info.size_filename));
            ++m_data->unlisted;
        } else if (unzGetFilePos(m_data->zipFile, &entry.pos) != UNZ_OK) {
            ++m_data->unlisted;
        } else if (filter.empty() || std::strncmp(name, filter.c_str(), filter.size()) == 0) {
            entry.uncompressed_size = info.uncompressed_size;
            m_data->fileList[std::string(name)] = entry;
        }
        status = unzGoToNextFile(m_data->zipFile);
    }
    return true;
}

unsigned char* ZipFile::getFileData(const std::string& fileName, unsigned long* size) {
    if (size) *size = 0;
    if (!m_data->zipFile || fileName.empty()) return nullptr;
    auto it = m_data->fileList.find(fileName);
    if (it == m_data->fileList.end()) return nullptr;

    unzFile zip = m_data->zipFile;
    unz_file_pos pos = it->second.pos;
    unz_file_info info;
    if (unzGoToFilePos(zip, &pos) != UNZ_OK) return nullptr;
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return nullptr;

    const uLong declared = info.uncompressed_size;
    const bool fits = info.compression_method == 0 ? declared == info.compressed_size
                                                   : declared <= info.compressed_size * kMaxDeflateRatio + 64;
    if (!fits) {
        CCLog("ZipFile: %s: entry %s declares %lu bytes, more than its data can hold", m_data->path.c_str(),
              fileName.c_str(), static_cast<unsigned long>(declared));
        return nullptr;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) return nullptr;

    unsigned char* buffer = new (std::nothrow) unsigned char[declared ? declared : 1];
    if (!buffer) {
        unzCloseCurrentFile(zip);
        return nullptr;
    }
    uLong total = 0;
    bool failed = false;
    while (total < declared) {
        const uLong chunk = declared - total > 65536 ? 65536 : declared - total;
        int got = unzReadCurrentFile(zip, buffer + total, static_cast<unsigned>(chunk));
        if (got <= 0) {
            failed = true;
            break;
        }
        total += static_cast<uLong>(got);
    }
    // The checksum is only checked once the entry has been read to its end.
    unsigned char probe;
    if (!failed && unzReadCurrentFile(zip, &probe, 1) != 0) failed = true;
    if (unzCloseCurrentFile(zip) != UNZ_OK) failed = true;
    if (failed) {
        CCLog("ZipFile: %s: entry %s is truncated or corrupt", m_data->path.c_str(), fileName.c_str());
        delete[] buffer;
        return nullptr;
    }
    if (size) *size = declared;
    return buffer;
}

bool ZipFile::extractAll(const std::string& destDir) {
    if (!m_data->zipFile) return false;
    bool ok = m_data->unlisted == 0;
    const char* archive = m_data->path.c_str();

    // Names are in order, so a folder entry comes before the entries inside it.
    for (const auto& item : m_data->fileList) {
        const std::string& name = item.first;
        if (!isSafeEntryName(name)) {
            CCLog("ZipFile: %s: skipping entry %s: absolute or \"..\" path", archive, name.c_str());
            ok = false;
            continue;
        }
        char destination[kPathBufferSize];
        int length = std::snprintf(destination, sizeof destination, "%s/%s", destDir.c_str(), name.c_str());
        if (length < 0 || static_cast<size_t>(length) >= sizeof destination) {
            CCLog("ZipFile: %s: skipping entry %s: destination path longer than 255 bytes", archive, name.c_str());
            ok = false;
            continue;
        }

        unsigned long size = 0;
        unsigned char* data = getFileData(name, &size);
        if (!data) {
            ok = false;
            continue;
        }

        if (destination[length - 1] == '/') {
            if (mkdir(destination, 0750) != 0 && errno != EEXIST) {
                CCLog("ZipFile: %s: cannot make folder %s: %s", archive, destination, std::strerror(errno));
                ok = false;
            }
            delete[] data;
            continue;
        }

        FILE* file = std::fopen(destination, "w");
        if (!file) {
            CCLog("ZipFile: %s: cannot write %s: %s", archive, destination, std::strerror(errno));
            ok = false;
            delete[] data;
            continue;
        }
        bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        if (std::fclose(file) != 0) written = false;
        delete[] data;
        if (!written) {
            CCLog("ZipFile: %s: writing %s failed: %s", archive, destination, std::strerror(errno));
            // Only a regular file this loop wrote is taken away, never a device or a link.
            struct stat info;
            if (lstat(destination, &info) == 0 && S_ISREG(info.st_mode)) std::remove(destination);
            ok = false;
        }
    }
    return ok;
}

}  // namespace tessera
