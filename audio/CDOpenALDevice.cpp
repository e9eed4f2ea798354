#include "audio/CDOpenALDevice.h"

#include <utility>

#include "audio/OpenALLibrary.h"

namespace TesseraAudio {

namespace {
CDOpenALDevice::Opener& installedOpener() {
    static CDOpenALDevice::Opener opener;
    return opener;
}
}  // namespace

void CDOpenALDevice::setOpener(Opener opener) { installedOpener() = std::move(opener); }

CDOpenALDevice::Opened CDOpenALDevice::open() {
    if (installedOpener())
        return installedOpener()();
    Opened opened;
    opened.device = al().alcOpenDevice(nullptr);
    return opened;
}

}  // namespace TesseraAudio
