/*
 * Reads audio files into malloc'd PCM buffers for OpenAL through the sound-file library's function
 * table. CDGetOpenALAudioData picks a reader from the file's extension. Both readers open the file
 * through the SoundFile holder, which closes it on every return. They apply the same checks, size
 * one buffer for all frames and hand that buffer to the caller only on success.
 * CDLoadAudioFileData copies the raw bytes of 8- or 16-bit PCM, while CDLoadExtAudioFileData has
 * the library decode any format it knows into 16-bit samples.
 */
#include "audio/CDAudioData.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "audio/SoundFileLibrary.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccMallocBuffer.h"

namespace TesseraAudio {

namespace {

struct SoundFile {
    // May be null when no decoder is available; the file is opened and closed only when it is not.
    const SoundFileFunctions* sf = soundFileFunctions();
    SNDFILE* file = nullptr;
    SF_INFO info{};
    explicit SoundFile(const std::string& path) {
        if (sf)
            file = sf->sf_open(path.c_str(), SFM_READ, &info);
    }
    ~SoundFile() {
        if (file)
            sf->sf_close(file);
    }
};

void* refuse(const std::string& path, const char* reason) {
    tessera::CCLog("audio: %s: %s", path.c_str(), reason);
    return nullptr;
}

// Checks what both readers ask of any file; null reason when it passes.
const char* commonRefusal(const SoundFile& f) {
    if (!f.sf)
        return "no sound file decoder";
    // With a null handle the library reports why the last open failed.
    if (!f.file)
        return f.sf->sf_strerror(nullptr);
    if (f.info.channels < 1 || f.info.channels > 2)
        return "more than two channels";
    if (f.info.samplerate <= 0)
        return "no sample rate";
    if (f.info.frames <= 0)
        return "no samples";
    return nullptr;
}

}  // namespace

void* CDGetOpenALAudioData(const std::string& path, ALsizei* size, ALenum* format, ALsizei* rate) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    std::string extension;
    // Only a dot after the last slash starts an extension: "a/b.OGG" gives "ogg", while
    // "dir.v2/sound" has none and goes to the raw reader.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension.empty() || extension == "wav")
        return CDLoadAudioFileData(path, size, format, rate);
    return CDLoadExtAudioFileData(path, size, format, rate);
}

void* CDLoadAudioFileData(const std::string& path, ALsizei* size, ALenum* format, ALsizei* rate) {
    SoundFile f(path);
    if (const char* reason = commonRefusal(f))
        return refuse(path, reason);
    const int subtype = f.info.format & SF_FORMAT_SUBMASK;
    int bits = 0;
    if (subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8)
        bits = 8;
    else if (subtype == SF_FORMAT_PCM_16)
        bits = 16;
    if (!bits)
        return refuse(path, "not 8- or 16-bit linear PCM");
    // The raw bytes go to OpenAL unswapped, so 16-bit data whose byte order differs from the
    // host's is refused.
    if (bits == 16 && f.sf->sf_command(f.file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0))
        return refuse(path, "big-endian samples");
    const sf_count_t frameBytes = f.info.channels * (bits / 8);
    // Keeps the byte count within ALsizei: stereo 16-bit audio has 4-byte frames, so it allows at
    // most 536870911 frames.
    if (f.info.frames > INT_MAX / frameBytes)
        return refuse(path, "too long");
    const sf_count_t bytes = f.info.frames * frameBytes;
    std::unique_ptr<unsigned char[], tessera::ccFreeDeleter> data(
        static_cast<unsigned char*>(std::calloc(1, static_cast<size_t>(bytes))));
    if (!data)
        return refuse(path, "out of memory");
    const sf_count_t got = f.sf->sf_read_raw(f.file, data.get(), bytes);
    if (got <= 0)
        return refuse(path, "no sample data could be read");
    // OpenAL's 8-bit formats are unsigned.
    if (subtype == SF_FORMAT_PCM_S8)
        for (sf_count_t i = 0; i < got; ++i)
            data[i] ^= 0x80;
    // A short read is cut to whole frames: 1023 bytes of 4-byte frames give a size of 1020.
    const bool stereo = f.info.channels == 2;
    *size = static_cast<ALsizei>(got - got % frameBytes);
    *format = bits == 16 ? (stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16)
                         : (stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8);
    *rate = f.info.samplerate;
    // Ownership passes to the caller here; every earlier return frees the buffer and closes the
    // file.
    return data.release();
}

void* CDLoadExtAudioFileData(const std::string& path, ALsizei* size, ALenum* format, ALsizei* rate) {
    SoundFile f(path);
    if (const char* reason = commonRefusal(f))
        return refuse(path, reason);
    const sf_count_t frameBytes = 2 * f.info.channels;
    if (f.info.frames > INT_MAX / frameBytes)
        return refuse(path, "too long");
    std::unique_ptr<short[], tessera::ccFreeDeleter> data(
        static_cast<short*>(std::calloc(1, static_cast<size_t>(f.info.frames * frameBytes))));
    if (!data)
        return refuse(path, "out of memory");
    // Counts frames, not samples: the size is the frames read times 2 bytes per channel.
    const sf_count_t got = f.sf->sf_readf_short(f.file, data.get(), f.info.frames);
    if (got <= 0)
        return refuse(path, "no samples could be decoded");
    *size = static_cast<ALsizei>(got * frameBytes);
    *format = f.info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    *rate = f.info.samplerate;
    return data.release();
}

}  // namespace TesseraAudio
