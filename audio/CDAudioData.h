#pragma once

#include <AL/al.h>

#include <string>

namespace TesseraAudio {

// Decoders that turn an audio file into PCM for an OpenAL buffer. Each returns data allocated with malloc
// (the caller frees it) and fills size in bytes, the OpenAL format and the sample rate in hertz; null, with
// one log line naming the file and the reason, when the file cannot be read or is refused.

// Picks the reader by extension: "wav" in any case, or none, goes to CDLoadAudioFileData, anything else
// to CDLoadExtAudioFileData.
void* CDGetOpenALAudioData(const std::string& path, ALsizei* size, ALenum* format, ALsizei* rate);

// The file's own samples, unconverted: linear PCM of 8 or 16 bits, little-endian, one or two channels.
void* CDLoadAudioFileData(const std::string& path, ALsizei* size, ALenum* format, ALsizei* rate);

// Any format the decoder knows (WAV, Ogg Vorbis, FLAC, Opus, MP3, ...), converted to 16-bit signed
// samples at the file's rate; one or two channels.
void* CDLoadExtAudioFileData(const std::string& path, ALsizei* size, ALenum* format, ALsizei* rate);

}  // namespace TesseraAudio
