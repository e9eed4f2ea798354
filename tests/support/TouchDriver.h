#pragma once

#include <initializer_list>

#include "engine/CCEGLViewProtocol.h"

namespace tessera::test {

// Plays fingers into a GL view as the platform view does: platform touch ids and positions in frame pixels,
// origin top left, only the fingers that changed in each call.
class TouchDriver {
public:
    struct Finger {
        int id;
        float x;
        float y;
    };

    explicit TouchDriver(CCEGLViewProtocol& view) : m_view(view) {}

    void begin(std::initializer_list<Finger> fingers) {
        play(&CCEGLViewProtocol::handleTouchesBegin, fingers);
    }
    void move(std::initializer_list<Finger> fingers) { play(&CCEGLViewProtocol::handleTouchesMove, fingers); }
    void end(std::initializer_list<Finger> fingers) { play(&CCEGLViewProtocol::handleTouchesEnd, fingers); }
    void cancel(std::initializer_list<Finger> fingers) {
        play(&CCEGLViewProtocol::handleTouchesCancel, fingers);
    }

    // One finger down, moved to (x2, y2) and lifted there.
    void drag(int id, float x1, float y1, float x2, float y2);
    // One finger down and lifted at the same place.
    void tap(int id, float x, float y);

private:
    using Handler = void (CCEGLViewProtocol::*)(int, int[], float[], float[]);
    void play(Handler handler, std::initializer_list<Finger> fingers);

    CCEGLViewProtocol& m_view;
};

}  // namespace tessera::test
