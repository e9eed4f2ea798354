#pragma once

#include <AL/alc.h>

#include <vector>

namespace tessera::test {

// While alive, the sound engines started make their context on an OpenAL Soft loopback device (stereo,
// 32-bit float, 44100 Hz) instead of the default device, so a test can render exactly what would be heard.
class LoopbackAudio {
public:
    static constexpr int kRate = 44100;
    LoopbackAudio();
    ~LoopbackAudio();

    // Renders `frames` frames from the current context's device: interleaved left, right.
    std::vector<float> render(int frames);
    // The same from a given loopback device (one that another part opened through the audio layer's opener).
    static std::vector<float> render(ALCdevice* device, int frames);

    // Root mean square of one channel (0 left, 1 right) over frames [first, first + count).
    static double rms(const std::vector<float>& stereo, int channel, int first, int count);
};

}  // namespace tessera::test
