// Audio: playEffect of a loaded sound (through both front-end layers) and decoding a 3-minute Ogg Vorbis file
// the way background music is loaded. OpenAL Soft's null driver stands in for a device.
#include <benchmark/benchmark.h>

#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "audio/CDAudioData.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "platform/CCFileUtilsLinux.h"

namespace {

// Bumped with relaxed ordering from every thread's operator new; benchmarks only read it twice and
// report the difference, so no ordering with other memory is needed.
std::atomic<long> s_allocations{0};

}  // namespace

// Every C++ allocation in the process is counted, so a benchmark can report allocations per operation.
void* operator new(size_t size) {
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request still gets one byte, so each call returns a distinct non-null pointer as
    // operator new must.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The deletes are replaced along with new so that every block from the counting new goes back to
// std::free; the sized form ignores the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

const std::string& benchFolder() {
    // Made once per process by mkdtemp under a function-local static, so every benchmark here
    // writes into and reads from the same fresh folder.
    static const std::string folder = [] {
        char pattern[] = "/tmp/tessera-audio-bench-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return folder;
}

// Writes a 44.1 kHz tone, channel c at 220 + 110c Hz and amplitude 0.4, in blocks of 4096 frames.
// Example: 0.2 s is 8820 frames, written as 4096, 4096 and a last block of 8820 - 8192 = 628.
bool writeTone(const std::string& path, int format, int channels, double seconds) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return false;
    const int block = 4096;
    std::vector<float> samples(static_cast<size_t>(block * channels));
    const long frames = static_cast<long>(seconds * 44100);
    for (long done = 0; done < frames; done += block) {
        for (int i = 0; i < block; ++i)
            for (int c = 0; c < channels; ++c)
                samples[static_cast<size_t>(i * channels + c)] =
                    0.4f *
                    static_cast<float>(std::sin(2.0 * M_PI * (220.0 + 110.0 * c) * (done + i) / 44100.0));
        sf_writef_float(f, samples.data(), std::min<long>(block, frames - done));
    }
    sf_close(f);
    return true;
}

// The driver variable is set without overwrite, so a driver already named in the environment wins
// over null; the bundle folder is where the file utilities resolve bare names.
void setUpAudio() {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    tessera::CCFileUtilsLinux::setBundleFolder(benchFolder());
}

void BM_PlayEffectPlatformSide(benchmark::State& state) {
    setUpAudio();
    const std::string path = benchFolder() + "/pop.wav";
    writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.2);
    ::SimpleAudioEngine* audio = ::SimpleAudioEngine::sharedEngine();
    // One play before the timed loop; its result decides whether the benchmark is skipped, and the
    // loop then times repeat plays of the same path.
    if (audio->playEffect(path, false) > 0x0FEEDBAA) {
        state.SkipWithError("the effect does not play");
        return;
    }
    // The count covers every allocation in the process while the loop runs; kAvgIterations divides
    // it by the iteration count to give allocs/op.
    const long before = s_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(audio->playEffect(path, false));
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(s_allocations.load() - before),
                                                     benchmark::Counter::kAvgIterations);
    audio->stopAllEffects();
    TesseraAudio::SimpleAudioEngine::end();
}
BENCHMARK(BM_PlayEffectPlatformSide);

// What a script's playEffect("pop.wav") does: the file name is resolved through the file utilities first.
void BM_PlayEffectFromScriptName(benchmark::State& state) {
    setUpAudio();
    writeTone(benchFolder() + "/pop.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.2);
    TesseraAudio::SimpleAudioEngine* audio = TesseraAudio::SimpleAudioEngine::sharedEngine();
    if (audio->playEffect("pop.wav") > 0x0FEEDBAA) {
        state.SkipWithError("the effect does not play");
        return;
    }
    const long before = s_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(audio->playEffect("pop.wav"));
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(s_allocations.load() - before),
                                                     benchmark::Counter::kAvgIterations);
    audio->stopAllEffects();
    TesseraAudio::SimpleAudioEngine::end();
}
BENCHMARK(BM_PlayEffectFromScriptName);

// ru_maxrss is the process's peak resident size in KiB on Linux, so the growth reported below only
// shows how far the decodes raised that high-water mark.
long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Music is decoded whole into one buffer: this is what a 3-minute stereo track costs in time and memory.
void BM_DecodeThreeMinuteOgg(benchmark::State& state) {
    const std::string path = benchFolder() + "/three_minutes.ogg";
    // The Ogg file is kept between runs and only written when it cannot be read, since encoding
    // 180 s of stereo costs far more than a decode.
    if (::access(path.c_str(), R_OK) != 0 && !writeTone(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 180.0)) {
        state.SkipWithError("cannot write the Ogg file");
        return;
    }
    const long rssBefore = peakResidentKiB();
    ALsizei size = 0;
    for (auto _ : state) {
        ALsizei rate = 0;
        ALenum format = 0;
        void* pcm = TesseraAudio::CDLoadExtAudioFileData(path, &size, &format, &rate);
        // Touch the pages as OpenAL's copy would.
        long sum = 0;
        // One byte per 4096-byte step touches each page once.
        for (ALsizei i = 0; i < size; i += 4096)
            sum += static_cast<const char*>(pcm)[i];
        benchmark::DoNotOptimize(sum);
        // The decoded buffer is released with std::free, which is how this benchmark takes
        // ownership of it.
        std::free(pcm);
    }
    // size is the value left by the last decode.
    state.counters["decoded_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peakResidentKiB() - rssBefore) / 1024.0;
}
BENCHMARK(BM_DecodeThreeMinuteOgg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
