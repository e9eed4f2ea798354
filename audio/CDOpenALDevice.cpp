#include "audio/CDOpenALDevice.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "audio/OpenALLibrary.h"
#include "engine/base/CCLog.h"

namespace TesseraAudio {

namespace {

CDOpenALDevice::Opener& installedOpener() {
    static CDOpenALDevice::Opener opener;
    return opener;
}

std::string s_asked;
bool s_nullDriver = false;
bool s_quiet = true;

// ALSA prints its own errors (a missing card, an unknown device name) to stderr unless given a handler.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept open for the run: the handler lives in the library that OpenAL's ALSA driver opens too.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler)
            setHandler(&silentAlsaError);
    });
}

}  // namespace

void CDOpenALDevice::choose(const std::string& asked, bool nullUnlessAsked) {
    s_asked = asked;
    s_quiet = std::getenv("ALSOFT_LOGLEVEL") == nullptr;
    if (s_quiet)
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    s_nullDriver = nullUnlessAsked && asked.empty();
    if (s_nullDriver)
        setenv("ALSOFT_DRIVERS", "null", 0);
}

void CDOpenALDevice::setOpener(Opener opener) { installedOpener() = std::move(opener); }

CDOpenALDevice::Opened CDOpenALDevice::open() {
    if (installedOpener())
        return installedOpener()();
    if (s_quiet && !s_nullDriver)
        quietAlsa();
    const bool named = !s_asked.empty() && s_asked != "default";
    Opened opened;
    opened.device = al().alcOpenDevice(named ? s_asked.c_str() : nullptr);
    // Without the library at all, its loader has said so and the callers say what stays silent.
    if (!opened.device && openALLoaded()) {
        static std::once_flag said;
        std::call_once(said, [named] {
            tessera::CCLog("audio: cannot open the sound device %s: the game plays without sound",
                           named ? ("\"" + s_asked + "\"").c_str() : "(the system's default)");
        });
        opened.failureLogged = true;
    }
    return opened;
}

}  // namespace TesseraAudio
