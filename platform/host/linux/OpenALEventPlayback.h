#pragma once

#include <AL/alc.h>

#include <memory>

#include "platform/host/interfaces/EventPlayback.h"

namespace tessera::host {

// The event kit stand-in's playback on OpenAL: a device and context of its own (from the audio layer's
// device opener, so tests can listen on a loopback device) and one source per event, decoded with
// libsndfile. Voices must go before their playback. It makes its context current for its own thread only
// while it works and restores what was there, so the sound engine's current context is never changed.
class OpenALEventPlayback : public EventPlayback {
public:
    // Null, with a log line, when no device or context can be had.
    static std::unique_ptr<OpenALEventPlayback> open();
    ~OpenALEventPlayback() override;

    std::unique_ptr<EventVoice> makeVoice(const std::string& name, const std::vector<uint8_t>& bytes,
                                          bool loop) override;

    ALCdevice* device() const { return m_device; }
    ALCcontext* context() const { return m_context; }

private:
    OpenALEventPlayback() = default;

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
};

}  // namespace tessera::host
