/*
 * Holds the platform's audio session and music-player factory in file-scope statics. Without a
 * session, a built-in one accepts every request and reports a speaker route; without a factory,
 * createPlayer logs and returns null.
 */
#include "audio/CDAudioPlatform.h"

#include <utility>

#include "engine/base/CCLog.h"

namespace TesseraAudio {

namespace {

class AcceptingSession : public CDAudioSession {
public:
    bool setCategory(const std::string&) override { return true; }
    bool setActive(bool) override { return true; }
    bool isOtherAudioPlaying() override { return false; }
    std::string route() override { return "Speaker"; }
};

AcceptingSession s_builtInSession;
CDAudioSession* s_session = nullptr;
CDAudioPlatform::PlayerFactory s_factory;

}  // namespace

// Replaces both parts together, so installing only a session also clears any earlier factory.
void CDAudioPlatform::install(CDAudioSession* session, PlayerFactory factory) {
    s_session = session;
    s_factory = std::move(factory);
}

// True when either part is present, even if the other is missing.
bool CDAudioPlatform::isInstalled() { return s_session || s_factory; }

CDAudioSession& CDAudioPlatform::session() { return s_session ? *s_session : s_builtInSession; }

std::unique_ptr<CDMusicPlayer> CDAudioPlatform::createPlayer(const std::string& path) {
    if (!s_factory) {
        tessera::CCLog("audio: no music player on this platform: %s stays silent", path.c_str());
        return nullptr;
    }
    return s_factory(path);
}

}  // namespace TesseraAudio
