/*
 * Derives the pixel budget for one text from the window's pixel area, clamped between a
 * 2048-square floor and the largest texture area. It then checks a measured text against that
 * budget and against the driver's largest side. Both functions read the configured texture size
 * afresh on each call.
 */
#include "engine/render/ccTextBudget.h"

#include <algorithm>

#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCImageCodecs.h"

namespace tessera {

namespace {
constexpr double kWindowsOfText = 16.0;
constexpr unsigned long long kLeastTextPixels = 2048ull * 2048ull;

unsigned long long largestSide() {
    const int reported = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    return reported > 0 ? static_cast<unsigned long long>(reported) : 4096ull;
}
}  // namespace

unsigned long long ccTextPixelBudget() {
    const unsigned long long side = largestSide();
    const unsigned long long most = std::min(side * side, kImageMaxPixels);
    const CCSize window = CCDirector::sharedDirector()->getWinSizeInPixels();
    // In doubles, so huge or not-a-number window sizes compare instead of overflowing: they fall to a bound.
    const double screens =
        static_cast<double>(window.width) * static_cast<double>(window.height) * kWindowsOfText;
    // Example: a 1024 x 768 window gives 12,582,912, which is above the 4,194,304 floor and is
    // returned unless most is smaller. A 320 x 240 window gives 1,228,800 and falls to the floor,
    // and a NaN fails this test and falls there too.
    if (!(screens > static_cast<double>(kLeastTextPixels)))
        return std::min(kLeastTextPixels, most);
    if (screens >= static_cast<double>(most))
        return most;
    return static_cast<unsigned long long>(screens);
}

bool ccTextFitsBudget(const char* what, unsigned long long pixels, unsigned long long widest,
                      unsigned long long tallest) {
    const unsigned long long side = largestSide();
    const unsigned long long budget = ccTextPixelBudget();
    if (pixels <= budget && widest <= side && tallest <= side)
        return true;
    CCLog(
        "%s: the text needs %llu texture pixels (up to %llu x %llu a texture), past the text budget of %llu "
        "pixels and %llu a side; refused, the text shown is kept",
        what, pixels, widest, tallest, budget, side);
    return false;
}

}  // namespace tessera
