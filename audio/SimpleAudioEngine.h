#pragma once

namespace TesseraAudio {

// The simple audio front end: background music and sound effects for the game and its scripts. Until the
// audio engine is built, each operation only logs that it was asked. One object, made by sharedEngine and
// deleted by end. Main thread only.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* sharedEngine();
    // Deletes the shared object; a later sharedEngine makes a new one.
    static void end();

    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

private:
    SimpleAudioEngine() = default;
    ~SimpleAudioEngine() = default;
};

}  // namespace TesseraAudio
