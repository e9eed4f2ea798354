#pragma once

#include <AL/alc.h>

#include <functional>

namespace TesseraAudio {

// The one place where the sound engine gets its OpenAL device and context. By default the system's default
// device with no context attributes; tests install an opener that returns a loopback device (with the
// attributes it needs) so that they can render what would be heard. Main thread only.
class CDOpenALDevice {
public:
    struct Opened {
        ALCdevice* device = nullptr;
        // Attributes for alcCreateContext, zero-terminated; null for none.
        const ALCint* attributes = nullptr;
    };
    using Opener = std::function<Opened()>;

    // Replaces the opener the next engine start uses; an empty one restores the default device.
    static void setOpener(Opener opener);
    static Opened open();
};

}  // namespace TesseraAudio
