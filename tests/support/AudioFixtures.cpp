/*
 * Builds audio test files. toneSamples makes a sine wave as integer samples. writeWav lays them
 * out by hand as a 44-byte PCM header followed by the data, little-endian or big-endian.
 * writeCompressedTone goes through libsndfile to write FLAC or Vorbis. readBytes and writeBytes
 * move whole files.
 */
#include "tests/support/AudioFixtures.h"

#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace tessera::test {

std::vector<int32_t> toneSamples(int frames, int channels, int bits, double hertz, int rate) {
    std::vector<int32_t> out;
    out.reserve(static_cast<size_t>(frames * channels));
    // Peaks stay inside each width: 8-bit samples swing 100 around the unsigned midpoint 128,
    // 16-bit ones reach 16000, and 24-bit ones 4000000 of a possible 8388607. Example: frame 25 of
    // 440 Hz at 44100 Hz is sin(2π·0.2494)≈1, so the 16-bit sample is about 16000.
    const double peak = bits == 8 ? 100.0 : bits == 16 ? 16000.0 : 4000000.0;
    for (int i = 0; i < frames; ++i) {
        const double v = peak * std::sin(2.0 * M_PI * hertz * i / rate);
        const int32_t s = static_cast<int32_t>(std::lround(v)) + (bits == 8 ? 128 : 0);
        for (int c = 0; c < channels; ++c)
            out.push_back(s);
    }
    return out;
}

namespace {
// Appends the low `bytes` bytes of v, most significant first when big is set: 0x1234 in 2 bytes
// gives 34 12, or 12 34 for RIFX. A negative sample cast to uint32 keeps its two's-complement low
// bytes, so -1 at 16 bits becomes FF FF.
void put(std::vector<uint8_t>& b, uint32_t v, int bytes, bool big) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = big ? 8 * (bytes - 1 - i) : 8 * i;
        b.push_back(static_cast<uint8_t>(v >> shift));
    }
}
void tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }
}  // namespace

bool writeWav(const std::string& path, const std::vector<int32_t>& samples, int channels, int bits, int rate,
              bool rifx) {
    const int sampleBytes = bits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sampleBytes);
    std::vector<uint8_t> b;
    tag(b, rifx ? "RIFX" : "RIFF");
    // The RIFF size counts everything after this field: 4 bytes for WAVE, 24 for the fmt chunk and
    // 8 for the data chunk header, 36 in all, plus the samples.
    put(b, 36 + dataBytes, 4, rifx);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put(b, 16, 4, rifx);
    put(b, 1, 2, rifx);
    put(b, static_cast<uint32_t>(channels), 2, rifx);
    put(b, static_cast<uint32_t>(rate), 4, rifx);
    put(b, static_cast<uint32_t>(rate * channels * sampleBytes), 4, rifx);
    put(b, static_cast<uint32_t>(channels * sampleBytes), 2, rifx);
    put(b, static_cast<uint32_t>(bits), 2, rifx);
    tag(b, "data");
    put(b, dataBytes, 4, rifx);
    for (int32_t s : samples)
        put(b, static_cast<uint32_t>(s), sampleBytes, rifx);
    return writeBytes(path, b);
}

bool writeCompressedTone(const std::string& path, const std::string& kind, int frames, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    // Any kind other than "flac" gives Ogg Vorbis.
    info.format = kind == "flac" ? (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<short> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] =
            static_cast<short>(std::lround(16000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate)));
    const sf_count_t written = sf_writef_short(f, samples.data(), frames);
    sf_close(f);
    // Also false when libsndfile wrote fewer frames than were asked for.
    return written == frames;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace tessera::test
