#include "engine/base/ZipFile.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "engine/base/CCLog.h"

namespace tessera {

namespace {

constexpr size_t kNameBufferSize = 256;
constexpr size_t kPathBufferSize = 256;
constexpr unsigned long kMaxDeflateRatio = 1032;
constexpr unsigned int kReadChunk = 65536;

struct ZipEntryInfo {
    unz_file_pos pos;
    uLong uncompressed_size;
    // Unix file type from the upper half of the external attributes (0 when the archive gives none).
    unsigned int unixType;
};

// Names that would land outside the target folder are refused.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// Receives an entry's bytes as they are inflated; false stops the read.
using ChunkSink = bool (*)(void* context, const unsigned char* data, unsigned int length);

struct MemorySink {
    unsigned char* buffer;
    uLong filled;
};

bool copyToMemory(void* context, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<MemorySink*>(context);
    std::memcpy(sink->buffer + sink->filled, data, length);
    sink->filled += length;
    return true;
}

struct FileSink {
    int fd;
    int error;  // errno of the write that failed, 0 while none has
};

bool writeToFile(void* context, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<FileSink*>(context);
    while (length > 0) {
        const ssize_t written = ::write(sink->fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            sink->error = written < 0 ? errno : ENOSPC;
            return false;
        }
        data += written;
        length -= static_cast<unsigned int>(written);
    }
    return true;
}

bool discard(void*, const unsigned char*, unsigned int) { return true; }

// A file beside the destination that no other extraction or entry uses; -1 with errno set when none can
// be made.
int openTemporaryBeside(const std::string& destination, std::string* temporary) {
    static unsigned int s_counter = 0;
    const size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : destination.substr(0, slash);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary =
            folder + "/.unzip-" + std::to_string(::getpid()) + "-" + std::to_string(++s_counter) + ".part";
        const int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// minizip refuses an archive without entries (only its end record), which is still a valid archive.
bool isArchiveWithoutEntries(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // The end record is 22 bytes and a comment of up to 65535 bytes.
    unsigned char tail[22 + 65535];
    size_t length = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        const long start = size > static_cast<long>(sizeof tail) ? size - static_cast<long>(sizeof tail) : 0;
        if (size >= 22 && std::fseek(file, start, SEEK_SET) == 0)
            length = std::fread(tail, 1, sizeof tail, file);
    }
    std::fclose(file);
    for (size_t at = length >= 22 ? length - 22 + 1 : 0; at-- > 0;) {
        const unsigned char* r = tail + at;
        if (r[0] != 'P' || r[1] != 'K' || r[2] != 5 || r[3] != 6)
            continue;
        const size_t comment = r[20] | (r[21] << 8);
        if (at + 22 + comment != length)
            continue;
        const bool noEntries = (r[8] | r[9] | r[10] | r[11]) == 0;
        const bool noDirectory = (r[12] | r[13] | r[14] | r[15]) == 0;
        return noEntries && noDirectory;
    }
    return false;
}

}  // namespace

struct ZipFilePrivate {
    std::string path;
    // The archive's length when it was opened: no entry's data reaches past it.
    ZPOS64_T length = 0;
    unzFile zipFile = nullptr;
    std::map<std::string, ZipEntryInfo> fileList;
    // Entries the walk could not list (names too long, positions that could not be recorded, names that
    // appear more than once).
    unsigned int unlisted = 0;
    // An archive without entries, which minizip does not open.
    bool empty = false;

    // Opens the listed entry once its record is believable: stored or deflated, its data inside the archive,
    // and a declared size that data can hold. Its declared size goes to *declared; false (logged) otherwise.
    bool openEntry(const std::string& fileName, const ZipEntryInfo& entry, uLong* declared);
    // Streams the open entry's declared bytes to the sink and closes it, checking the checksum at the end;
    // false (logged) when that fails or the sink refuses.
    bool streamEntry(const std::string& fileName, uLong declared, ChunkSink sink, void* context);
    bool readEntry(const std::string& fileName, const ZipEntryInfo& entry, ChunkSink sink, void* context) {
        uLong declared = 0;
        return openEntry(fileName, entry, &declared) && streamEntry(fileName, declared, sink, context);
    }
};

bool ZipFilePrivate::openEntry(const std::string& fileName, const ZipEntryInfo& entry, uLong* declared) {
    unz_file_pos pos = entry.pos;
    unz_file_info64 info;
    if (unzGoToFilePos(zipFile, &pos) != UNZ_OK ||
        unzGetCurrentFileInfo64(zipFile, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size != entry.uncompressed_size) {
        CCLog("ZipFile: %s: entry %s cannot be found again", path.c_str(), fileName.c_str());
        return false;
    }
    // Sizes come from the archive: nothing is believed, and nothing of their size is allocated, before they
    // are checked against the method and the bytes the archive really has.
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        CCLog("ZipFile: %s: entry %s uses compression method %lu (only 0, stored, and 8, deflate, are read)",
              path.c_str(), fileName.c_str(), static_cast<unsigned long>(info.compression_method));
        return false;
    }
    if (info.compressed_size > length) {
        CCLog("ZipFile: %s: entry %s declares %llu bytes of data, past the end of the archive", path.c_str(),
              fileName.c_str(), static_cast<unsigned long long>(info.compressed_size));
        return false;
    }
    const ZPOS64_T size = info.uncompressed_size;
    const bool fits = info.compression_method == 0 ? size == info.compressed_size
                                                   : size <= info.compressed_size * kMaxDeflateRatio + 64;
    if (!fits) {
        CCLog("ZipFile: %s: entry %s declares %llu bytes, more than its data can hold", path.c_str(),
              fileName.c_str(), static_cast<unsigned long long>(size));
        return false;
    }
    if (unzOpenCurrentFile(zipFile) != UNZ_OK) {
        CCLog("ZipFile: %s: entry %s cannot be opened", path.c_str(), fileName.c_str());
        return false;
    }
    // The data starts after the local header, whose own lengths may differ from the central record's.
    const ZPOS64_T start = unzGetCurrentFileZStreamPos64(zipFile);
    if (start > length || info.compressed_size > length - start) {
        CCLog("ZipFile: %s: entry %s declares %llu bytes of data, past the end of the archive", path.c_str(),
              fileName.c_str(), static_cast<unsigned long long>(info.compressed_size));
        unzCloseCurrentFile(zipFile);
        return false;
    }
    *declared = static_cast<uLong>(size);
    return true;
}

bool ZipFilePrivate::streamEntry(const std::string& fileName, uLong declared, ChunkSink sink, void* context) {
    unsigned char chunk[kReadChunk];
    uLong total = 0;
    bool failed = false;
    bool refused = false;
    while (total < declared) {
        const unsigned int want =
            declared - total > kReadChunk ? kReadChunk : static_cast<unsigned int>(declared - total);
        const int got = unzReadCurrentFile(zipFile, chunk, want);
        if (got <= 0) {
            failed = true;
            break;
        }
        if (!sink(context, chunk, static_cast<unsigned int>(got))) {
            refused = true;
            break;
        }
        total += static_cast<uLong>(got);
    }
    // The checksum is only checked once the entry has been read to its end; data beyond the declared
    // size is as wrong as data short of it.
    unsigned char probe;
    if (!failed && !refused && unzReadCurrentFile(zipFile, &probe, 1) != 0)
        failed = true;
    if (unzCloseCurrentFile(zipFile) != UNZ_OK && !refused)
        failed = true;
    if (failed)
        CCLog("ZipFile: %s: entry %s is truncated or corrupt", path.c_str(), fileName.c_str());
    return !failed && !refused;
}

ZipFile::ZipFile(const std::string& zipPath, const std::string& filter) : m_data(new ZipFilePrivate) {
    m_data->path = zipPath;
    // Opening a pipe or a device could block for ever; only regular files are opened.
    struct stat info;
    const char* reason = nullptr;
    if (stat(zipPath.c_str(), &info) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file";
    else if (!(m_data->zipFile = unzOpen(zipPath.c_str())) &&
             !(m_data->empty = isArchiveWithoutEntries(zipPath)))
        reason = "not a zip archive";
    if (reason) {
        CCLog("ZipFile: cannot open %s: %s", zipPath.c_str(), reason);
        return;
    }
    m_data->length = static_cast<ZPOS64_T>(info.st_size);
    setFilter(filter);
}

ZipFile::~ZipFile() {
    if (m_data->zipFile)
        unzClose(m_data->zipFile);
    delete m_data;
}

bool ZipFile::setFilter(const std::string& filter) {
    m_data->fileList.clear();
    m_data->unlisted = 0;
    if (!m_data->zipFile)
        return m_data->empty;

    char name[kNameBufferSize];
    unz_file_info info;
    std::set<std::string> repeated;
    // minizip ends the walk at the central directory's entry count or at the first unreadable record.
    int status = unzGoToFirstFile(m_data->zipFile);
    while (status == UNZ_OK) {
        if (unzGetCurrentFileInfo(m_data->zipFile, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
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
            entry.unixType = static_cast<unsigned int>((info.external_fa >> 16) & S_IFMT);
            if (!m_data->fileList.emplace(std::string(name), entry).second)
                repeated.insert(name);
        }
        status = unzGoToNextFile(m_data->zipFile);
    }
    // Which of two entries of one name is meant cannot be told; neither is read.
    for (const std::string& name : repeated) {
        CCLog("ZipFile: %s: skipping entry %s: the name appears more than once", m_data->path.c_str(),
              name.c_str());
        m_data->fileList.erase(name);
        ++m_data->unlisted;
    }
    return true;
}

unsigned char* ZipFile::getFileData(const std::string& fileName, unsigned long* size) {
    if (size)
        *size = 0;
    if (!m_data->zipFile || fileName.empty())
        return nullptr;
    auto it = m_data->fileList.find(fileName);
    if (it == m_data->fileList.end())
        return nullptr;

    // The buffer is made only for a size the entry's record and the archive's length make believable.
    uLong declared = 0;
    if (!m_data->openEntry(fileName, it->second, &declared))
        return nullptr;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[declared ? declared : 1]);
    if (!buffer) {
        CCLog("ZipFile: %s: no memory for the %lu bytes of entry %s", m_data->path.c_str(),
              static_cast<unsigned long>(declared), fileName.c_str());
        unzCloseCurrentFile(m_data->zipFile);
        return nullptr;
    }
    MemorySink sink{buffer.get(), 0};
    if (!m_data->streamEntry(fileName, declared, copyToMemory, &sink))
        return nullptr;
    if (size)
        *size = declared;
    return buffer.release();
}

bool ZipFile::extractAll(const std::string& destDir) {
    if (!m_data->zipFile)
        return m_data->empty;
    bool ok = m_data->unlisted == 0;
    const char* archive = m_data->path.c_str();
    const std::set<std::string> overlapping = entriesSharingData();
    if (!overlapping.empty())
        ok = false;

    // Names are in order, so a folder entry comes before the entries inside it.
    for (const auto& item : m_data->fileList) {
        const std::string& name = item.first;
        const ZipEntryInfo& entry = item.second;
        if (!isSafeEntryName(name)) {
            CCLog("ZipFile: %s: skipping entry %s: absolute or \"..\" path", archive, name.c_str());
            ok = false;
            continue;
        }
        if (overlapping.count(name)) {
            CCLog("ZipFile: %s: skipping entry %s: its data overlaps another entry's", archive, name.c_str());
            continue;
        }
        // A link could point anywhere; the archive's links are not made.
        if (entry.unixType == S_IFLNK) {
            CCLog("ZipFile: %s: skipping entry %s: symbolic link", archive, name.c_str());
            ok = false;
            continue;
        }
        char destination[kPathBufferSize];
        int length = std::snprintf(destination, sizeof destination, "%s/%s", destDir.c_str(), name.c_str());
        if (length < 0 || static_cast<size_t>(length) >= sizeof destination) {
            CCLog("ZipFile: %s: skipping entry %s: destination path longer than 255 bytes", archive,
                  name.c_str());
            ok = false;
            continue;
        }

        if (destination[length - 1] == '/') {
            if (!m_data->readEntry(name, entry, discard, nullptr)) {
                ok = false;
                continue;
            }
            if (mkdir(destination, 0750) != 0) {
                const int error = errno;
                // A folder already there is used; a file or a link in its place is not (lstat without the
                // trailing "/", which would follow a link).
                struct stat existing;
                const std::string bare(destination, static_cast<size_t>(length - 1));
                if (error != EEXIST || lstat(bare.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode)) {
                    CCLog("ZipFile: %s: cannot make folder %s: %s", archive, destination,
                          error == EEXIST ? "something other than a folder is there" : std::strerror(error));
                    ok = false;
                }
            }
            continue;
        }

        // The bytes go to a temporary file that replaces the destination only once it is whole: a failed
        // entry leaves no partial file and keeps the file it would have replaced.
        std::string temporary;
        FileSink sink{openTemporaryBeside(destination, &temporary), 0};
        if (sink.fd < 0) {
            CCLog("ZipFile: %s: cannot write %s: %s", archive, destination, std::strerror(errno));
            ok = false;
            continue;
        }
        bool written = m_data->readEntry(name, entry, writeToFile, &sink);
        if (::close(sink.fd) != 0 && written) {
            sink.error = errno;
            written = false;
        }
        if (sink.error)
            CCLog("ZipFile: %s: writing %s failed: %s", archive, destination, std::strerror(sink.error));
        if (written && std::rename(temporary.c_str(), destination) != 0) {
            CCLog("ZipFile: %s: cannot write %s: %s", archive, destination, std::strerror(errno));
            written = false;
        }
        if (!written) {
            ::unlink(temporary.c_str());
            ok = false;
        }
    }
    return ok;
}

std::set<std::string> ZipFile::entriesSharingData() {
    // A few compressed bytes shared by many entries are how an archive of kilobytes unpacks to gigabytes.
    struct Span {
        ZPOS64_T start, end;
        const std::string* name;
    };
    std::vector<Span> spans;
    std::set<std::string> overlapping;
    for (const auto& item : m_data->fileList) {
        unz_file_pos pos = item.second.pos;
        unz_file_info info;
        if (unzGoToFilePos(m_data->zipFile, &pos) != UNZ_OK ||
            unzGetCurrentFileInfo(m_data->zipFile, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(m_data->zipFile) != UNZ_OK)
            continue;  // the extraction reports it
        const ZPOS64_T start = unzGetCurrentFileZStreamPos64(m_data->zipFile);
        unzCloseCurrentFile(m_data->zipFile);
        // The local header sits in front of the data; an entry without data still owns its header.
        spans.push_back({start, start + (info.compressed_size ? info.compressed_size : 1), &item.first});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    ZPOS64_T reach = 0;
    const std::string* reacher = nullptr;
    for (const Span& span : spans) {
        if (reacher && span.start < reach) {
            overlapping.insert(*span.name);
            overlapping.insert(*reacher);
        }
        if (span.end > reach) {
            reach = span.end;
            reacher = span.name;
        }
    }
    return overlapping;
}

}  // namespace tessera
