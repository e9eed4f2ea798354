/*
 * Turns a finger list into the parallel id, x and y arrays that the view's touch handlers take,
 * then calls the chosen handler through a member pointer. drag and tap are built from begin, move
 * and end.
 */
#include "tests/support/TouchDriver.h"

#include <vector>

namespace tessera::test {

void TouchDriver::play(Handler handler, std::initializer_list<Finger> fingers) {
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (const Finger& f : fingers) {
        ids.push_back(f.id);
        xs.push_back(f.x);
        ys.push_back(f.y);
    }
    (m_view.*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

void TouchDriver::drag(int id, float x1, float y1, float x2, float y2) {
    begin({{id, x1, y1}});
    move({{id, x2, y2}});
    // The finger is lifted at (x2, y2), where the move left it.
    end({{id, x2, y2}});
}

void TouchDriver::tap(int id, float x, float y) {
    begin({{id, x, y}});
    end({{id, x, y}});
}

}  // namespace tessera::test
