#pragma once

#include <algorithm>
#include <cstdint>

namespace tessera::test {

// Where a picture shows ink: the bounds and count of the pixels a test picked, and their brightest channels.
struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, count = 0;
    int maxRed = 0, maxGreen = 0, maxBlue = 0;

    void add(int x, int y, const uint8_t* rgba) {
        ++count;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        maxRed = std::max<int>(maxRed, rgba[0]);
        maxGreen = std::max<int>(maxGreen, rgba[1]);
        maxBlue = std::max<int>(maxBlue, rgba[2]);
    }
};

}  // namespace tessera::test
