#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::test {

// A sine tone as integer samples of `bits` bits (8 unsigned as WAV stores them; 16 and 24 signed),
// interleaved over `channels`, every channel the same.
std::vector<int32_t> toneSamples(int frames, int channels, int bits, double hertz = 440.0, int rate = 44100);

// Writes a PCM WAV file by hand (RIFX: big-endian). Returns false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<int32_t>& samples, int channels, int bits,
              int rate = 44100, bool rifx = false);

// Writes a mono tone through libsndfile in a compressed format: "ogg" (Vorbis) or "flac".
bool writeCompressedTone(const std::string& path, const std::string& kind, int frames, int rate = 44100);

// The bytes of a file; empty when it cannot be read.
std::vector<uint8_t> readBytes(const std::string& path);
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tessera::test
