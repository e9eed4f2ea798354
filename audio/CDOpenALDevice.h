#pragma once

#include <AL/alc.h>

#include <functional>
#include <string>

namespace TesseraAudio {

// The one place where the sound engine gets its OpenAL device and context. By default the device the platform
// chose (choose()) with no context attributes; tests install an opener that returns a loopback device (with
// the attributes it needs) so that they can render what would be heard. The opener may be called from the
// audio manager's background creation; choose() and setOpener() are main-thread calls made before any sound.
class CDOpenALDevice {
public:
    struct Opened {
        ALCdevice* device = nullptr;
        // Attributes for alcCreateContext, zero-terminated; null for none.
        const ALCint* attributes = nullptr;
        // No device, and the default opener has already said so (once for the run): callers add nothing.
        bool failureLogged = false;
    };
    using Opener = std::function<Opened()>;

    // Made by the platform at start-up, before the first sound: OpenAL reads its settings once, when first
    // used. `asked` names an OpenAL device ("default" for the system's default), empty when none is asked
    // for; with nullUnlessAsked and nothing asked, OpenAL's null driver plays (unless ALSOFT_DRIVERS names
    // drivers). OpenAL's and ALSA's own error printing is kept quiet unless ALSOFT_LOGLEVEL asks for OpenAL's
    // log. A device that cannot be opened gives one log line of ours for the run, and silence.
    static void choose(const std::string& asked, bool nullUnlessAsked);

    // Replaces the opener the next engine start uses; an empty one restores the default device.
    static void setOpener(Opener opener);
    static Opened open();
};

}  // namespace TesseraAudio
