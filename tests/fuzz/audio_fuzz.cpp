// Fuzz target: the audio-file readers on arbitrary bytes. The input is written to a temporary file and read
// through both readers (by extension: WAV goes to the PCM reader, Ogg to the converting one); neither may
// crash, hang or read out of bounds, and any data they return must be as long as they say.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/CDAudioData.h"

namespace {

std::string writeInput(const char* extension, const uint8_t* data, size_t size) {
    char pattern[] = "/tmp/audiofuzz-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0)
        return {};
    const ssize_t written = ::write(fd, data, size);
    ::close(fd);
    const std::string path = std::string(pattern) + extension;
    if (written != static_cast<ssize_t>(size) || std::rename(pattern, path.c_str()) != 0) {
        std::remove(pattern);
        return {};
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* extension : {".wav", ".ogg"}) {
        const std::string path = writeInput(extension, data, size);
        if (path.empty())
            continue;
        ALsizei bytes = 0, rate = 0;
        ALenum format = 0;
        void* pcm = TesseraAudio::CDGetOpenALAudioData(path, &bytes, &format, &rate);
        if (pcm) {
            // Touch every byte the reader claims to have given.
            volatile unsigned sum = 0;
            for (ALsizei i = 0; i < bytes; ++i)
                sum = sum + static_cast<const unsigned char*>(pcm)[i];
            std::free(pcm);
        }
        std::remove(path.c_str());
    }
    return 0;
}
