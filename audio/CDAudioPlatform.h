#pragma once

#include <functional>
#include <memory>
#include <string>

namespace TesseraAudio {

// The device's audio session: categories, activation and what else is playing.
class CDAudioSession {
public:
    virtual ~CDAudioSession() = default;
    virtual bool setCategory(const std::string& category) = 0;
    virtual bool setActive(bool active) = 0;
    virtual bool isOtherAudioPlaying() = 0;
    // The current output route; empty when there is none.
    virtual std::string route() = 0;
};

// A player of one music file, like the device's audio player. Loops: 0 plays once, n plays n + 1 times,
// -1 for ever. Calls onFinished once the last loop ends (not after stop).
class CDMusicPlayer {
public:
    virtual ~CDMusicPlayer() = default;
    virtual void prepareToPlay() = 0;
    virtual bool play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() = 0;
    virtual double currentTime() = 0;
    virtual void setCurrentTime(double seconds) = 0;
    virtual float volume() = 0;
    virtual void setVolume(float volume) = 0;
    virtual int numberOfLoops() = 0;
    virtual void setNumberOfLoops(int loops) = 0;

    std::function<void(bool successfully)> onFinished;
    std::function<void()> onInterruptionBegan;
    std::function<void()> onInterruptionEnded;
};

// The slot the platform fills at start-up with its audio session and music players. Without a session a
// built-in one accepts every category and activation and reports a route; without a player factory music
// stays silent. Main thread only.
class CDAudioPlatform {
public:
    // Makes a player for the file at path, or null (with a log line) when it cannot be opened.
    using PlayerFactory = std::function<std::unique_ptr<CDMusicPlayer>(const std::string& path)>;

    // The session is not owned and must outlive its use; null restores the built-in one.
    static void install(CDAudioSession* session, PlayerFactory factory);
    static bool isInstalled();
    static CDAudioSession& session();
    static std::unique_ptr<CDMusicPlayer> createPlayer(const std::string& path);
};

}  // namespace TesseraAudio
