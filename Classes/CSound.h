#pragma once

namespace tessera {

// The sound-event manager that scripts and the application's life cycle drive. Until sound events are
// built, each operation only logs that it was asked. One object for the whole run. Main thread only.
class CSound {
public:
    static CSound* sharedSound();

    // immediately: 1 fades the master volume out before pausing, 0 pauses at once.
    void pauseAll(int immediately);
    // immediately: 1 fades in, 0 resumes at once.
    void resumeAll(int immediately);
    // Steps the event system and the master fade once.
    void update();

private:
    CSound() = default;
};

}  // namespace tessera
