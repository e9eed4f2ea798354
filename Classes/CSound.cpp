#include "Classes/CSound.h"

#include "engine/base/CCLog.h"

namespace tessera {

CSound* CSound::sharedSound() {
    // Lives for the whole run, as the device's does.
    static CSound* sound = new CSound();
    return sound;
}

void CSound::pauseAll(int immediately) { CCLog("CSound::pauseAll(%d) (no sound events yet)", immediately); }

void CSound::resumeAll(int immediately) { CCLog("CSound::resumeAll(%d) (no sound events yet)", immediately); }

void CSound::update() { CCLog("CSound::update (no sound events yet)"); }

}  // namespace tessera
