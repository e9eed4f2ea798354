#include "platform/host/linux/OpenALMusicPlayer.h"

#include <cstdlib>
#include <set>

#include "audio/CDAudioData.h"
#include "audio/CDOpenALDevice.h"
#include "audio/CDOperationQueue.h"
#include "audio/CDUtilities.h"
#include "engine/base/CCLog.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/linux/EventKitStandIn.h"
#include "platform/host/simulated/HeadlessAudioSession.h"
#include "platform/host/interfaces/HostPlatform.h"

namespace tessera::host {

using TesseraAudio::al;

namespace {
std::set<OpenALMusicPlayer*>& livePlayers() {
    static std::set<OpenALMusicPlayer*> players;
    return players;
}
}  // namespace

std::unique_ptr<OpenALMusicPlayer> OpenALMusicPlayer::open(const std::string& path) {
    // Without a context the sound engine has already said once that audio stays silent.
    ALCcontext* context = al().alcGetCurrentContext();
    if (!context)
        return nullptr;
    ALsizei size = 0, rate = 0;
    ALenum format = 0;
    void* data = TesseraAudio::CDLoadExtAudioFileData(path, &size, &format, &rate);
    if (!data)
        return nullptr;
    std::unique_ptr<OpenALMusicPlayer> player(new OpenALMusicPlayer());
    player->m_context = context;
    al().alGetError();
    al().alGenBuffers(1, &player->m_buffer);
    al().alBufferData(player->m_buffer, format, data, size, rate);
    std::free(data);
    al().alGenSources(1, &player->m_source);
    al().alSourcei(player->m_source, AL_BUFFER, static_cast<ALint>(player->m_buffer));
    // Music is not placed in space: it plays as recorded, whatever the listener does.
    al().alSourcei(player->m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    if (al().alGetError() != AL_NO_ERROR) {
        CCLog("audio: OpenAL refused the music %s", path.c_str());
        return nullptr;
    }
    const int channels = format == AL_FORMAT_STEREO16 ? 2 : 1;
    player->m_duration = static_cast<double>(size) / (2.0 * channels * rate);
    livePlayers().insert(player.get());
    return player;
}

OpenALMusicPlayer::~OpenALMusicPlayer() {
    livePlayers().erase(this);
    // Sources and buffers go with their context when it is already gone or not current.
    if (!contextIsOurs())
        return;
    if (m_source) {
        al().alSourceStop(m_source);
        al().alSourcei(m_source, AL_BUFFER, 0);
        al().alDeleteSources(1, &m_source);
    }
    if (m_buffer)
        al().alDeleteBuffers(1, &m_buffer);
    al().alGetError();
}

bool OpenALMusicPlayer::play() {
    if (!contextIsOurs())
        return false;
    ALint state = 0;
    al().alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_PAUSED)
        m_playsLeft = m_loops;
    al().alSourcei(m_source, AL_LOOPING, m_loops < 0 ? AL_TRUE : AL_FALSE);
    al().alSourcePlay(m_source);
    m_playing = al().alGetError() == AL_NO_ERROR;
    return m_playing;
}

void OpenALMusicPlayer::pause() {
    m_playing = false;
    if (contextIsOurs()) {
        al().alSourcePause(m_source);
        al().alGetError();
    }
}

// Like the device's player, stop keeps the position: the next play continues from there.
void OpenALMusicPlayer::stop() { pause(); }

double OpenALMusicPlayer::currentTime() {
    if (!contextIsOurs())
        return 0.0;
    float seconds = 0.0f;
    al().alGetSourcef(m_source, AL_SEC_OFFSET, &seconds);
    al().alGetError();
    return seconds;
}

void OpenALMusicPlayer::setCurrentTime(double seconds) {
    if (!contextIsOurs())
        return;
    ALint state = 0;
    al().alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (seconds <= 0.0 && state != AL_PLAYING) {
        // A rewound source starts from the beginning at its next play.
        al().alSourceRewind(m_source);
    } else {
        al().alSourcef(m_source, AL_SEC_OFFSET, static_cast<float>(seconds));
    }
    al().alGetError();
}

void OpenALMusicPlayer::setVolume(float volume) {
    m_volume = volume;
    if (contextIsOurs()) {
        al().alSourcef(m_source, AL_GAIN, volume);
        al().alGetError();
    }
}

void OpenALMusicPlayer::setNumberOfLoops(int loops) {
    m_loops = loops;
    if (contextIsOurs()) {
        al().alSourcei(m_source, AL_LOOPING, loops < 0 ? AL_TRUE : AL_FALSE);
        al().alGetError();
    }
}

void OpenALMusicPlayer::pump() {
    if (!m_playing || !contextIsOurs())
        return;
    ALint state = 0;
    al().alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED)
        return;
    if (m_playsLeft > 0) {
        --m_playsLeft;
        al().alSourcePlay(m_source);
        al().alGetError();
        return;
    }
    m_playing = false;
    if (onFinished)
        onFinished(true);
}

void installAudioStandIns() {
    // A headless run has no one to hear it: OpenAL's null driver plays unless a device is asked for.
    const bool headless =
        !HostPlatform::isInstalled() || HostPlatform::current().backend() == HostBackend::Headless;
    TesseraAudio::CDOpenALDevice::choose(hostSetting("TESSERA_AUDIO_DEVICE", ""), headless);
    TesseraAudio::CDUtilities::setBundleFolder(CCFileUtilsLinux::getBundleFolder());
    installEventKitStandIn();
    if (TesseraAudio::CDAudioPlatform::isInstalled())
        return;
    static HeadlessAudioSession session;
    TesseraAudio::CDAudioPlatform::install(&session, [](const std::string& path) {
        return std::unique_ptr<TesseraAudio::CDMusicPlayer>(OpenALMusicPlayer::open(path));
    });
}

void pumpAudio() {
    TesseraAudio::CDOperationQueue::drainMainThread();
    // A finished callback may load another file, which destroys players: walk a copy, skip the gone.
    const std::set<OpenALMusicPlayer*> players = livePlayers();
    for (OpenALMusicPlayer* player : players)
        if (livePlayers().count(player))
            player->pump();
}

}  // namespace tessera::host
