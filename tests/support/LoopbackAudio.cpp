/*
 * While an instance lives, the audio layer's device opening is routed to an OpenAL Soft loopback
 * device. Its mixed output can then be pulled with `render()` as interleaved stereo floats at
 * `kRate` and measured with `rms()`. The constructor installs the opener and the destructor
 * removes it, so devices must be opened while the instance exists.
 */
#include "tests/support/LoopbackAudio.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <gtest/gtest.h>

#include <cmath>

#include "audio/CDOpenALDevice.h"

namespace tessera::test {

namespace {
// A loopback device needs its channels, sample type and frequency given; stereo floats match the
// two floats per frame that `render()` allocates. The list ends with 0.
const ALCint kAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_FLOAT_SOFT,
                              ALC_FREQUENCY,
                              LoopbackAudio::kRate,
                              0};
}  // namespace

LoopbackAudio::LoopbackAudio() {
    TesseraAudio::CDOpenALDevice::setOpener([] {
        TesseraAudio::CDOpenALDevice::Opened opened;
        opened.device = alcLoopbackOpenDeviceSOFT(nullptr);
        // `kAttributes` has static storage, so the pointer stays valid after the lambda returns.
        opened.attributes = kAttributes;
        return opened;
    });
}

LoopbackAudio::~LoopbackAudio() { TesseraAudio::CDOpenALDevice::setOpener(nullptr); }

std::vector<float> LoopbackAudio::render(int frames) {
    ALCcontext* context = alcGetCurrentContext();
    EXPECT_NE(context, nullptr) << "no current OpenAL context to render";
    // Renders from the device of whichever context is current.
    return render(context ? alcGetContextsDevice(context) : nullptr, frames);
}

std::vector<float> LoopbackAudio::render(ALCdevice* device, int frames) {
    // The buffer is zero-filled, so with no device the result is silence of the requested length,
    // `frames` * 2 floats.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    EXPECT_NE(device, nullptr) << "no OpenAL device to render";
    if (device)
        alcRenderSamplesSOFT(device, out.data(), frames);
    return out;
}

double LoopbackAudio::rms(const std::vector<float>& stereo, int channel, int first, int count) {
    double sum = 0.0;
    // Frame i of a channel is at index i * 2 + channel (0 left, 1 right). Samples 0.5 and -0.5
    // give an RMS of 0.5, and a `count` of 0 or less returns 0.
    for (int i = first; i < first + count; ++i) {
        const double v = stereo[static_cast<size_t>(i) * 2 + static_cast<size_t>(channel)];
        sum += v * v;
    }
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

}  // namespace tessera::test
