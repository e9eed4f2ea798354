/*
 * Helpers for controls: adding a sprite made from a named frame to a parent, converting between
 * RGB and HSV with the hue in degrees, and the bounding rectangle of two rectangles.
 */
#include "engine/ui/CCControlUtilities.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/CCNode.h"
#include "engine/render/CCSprite.h"

namespace tessera::extension {

// Returns the sprite only when it ended up as a child of target. Null for a missing name or
// target, an unknown frame or a refused add.
CCSprite* CCControlUtilities::addSpriteToTarget(const char* spriteName, CCNode* target, CCPoint pos,
                                                CCPoint anchor) {
    if (!spriteName || !target) {
        CCLog("CCControlUtilities::addSpriteToTarget: needs a frame name and a target");
        return nullptr;
    }
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(spriteName);
    if (!sprite)
        return nullptr;
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    target->addChild(sprite);
    // A target that refused it (a batch node of another texture) leaves the sprite to the pool: callers
    // must not keep it.
    if (sprite->getParent() != target) {
        CCLog("CCControlUtilities::addSpriteToTarget: the target refused the sprite \"%s\"", spriteName);
        return nullptr;
    }
    return sprite;
}

// Value is the largest channel and saturation the spread divided by it; the hue sector follows the
// largest channel, tested red first, then green. Example: r 1, g 0.5, b 0 gives v 1, s 1, h 0.5 *
// 60 = 30. When max is 0 or less, the result is s 0 and h -1. Alpha is not carried.
HSVColour CCControlUtilities::hsvFromRgb(RGBAColour value) {
    HSVColour out{};
    const double max = std::max({value.r, value.g, value.b});
    const double min = std::min({value.r, value.g, value.b});
    out.v = max;
    if (!(max > 0.0)) {
        out.s = 0.0;
        out.h = -1.0;
        return out;
    }
    const double delta = max - min;
    out.s = delta / max;
    // A grey (delta 0) gives a hue that is not a number, which rgbFromHsv maps back to the grey.
    if (value.r >= max) {
        out.h = (value.g - value.b) / delta;
    } else if (value.g >= max) {
        out.h = 2.0 + (value.b - value.r) / delta;
    } else {
        out.h = 4.0 + (value.r - value.g) / delta;
    }
    out.h *= 60.0;
    // Example: r 1, g 0, b 0.5 gives -0.5 * 60 = -30, wrapped to 330.
    if (out.h < 0.0)
        out.h += 360.0;
    return out;
}

RGBAColour CCControlUtilities::rgbFromHsv(HSVColour value) {
    RGBAColour out{0.0, 0.0, 0.0, 1.0};
    // Alpha is always 1. With saturation 0 or less, only a hue that is not a number yields the
    // grey v; any other hue yields black.
    if (value.s <= 0.0) {
        if (std::isnan(value.h))
            out.r = out.g = out.b = value.v;
        return out;
    }
    // The hue is split into a 60-degree sector i and a fraction f within it. Example: h 90, s 1, v
    // 1 gives hh 1.5, i 1, f 0.5, q 0.5, so r 0.5, g 1, b 0. Hues of 360 or more restart at 0, and
    // a negative sector falls to the last case.
    const double hh = value.h >= 360.0 ? 0.0 : value.h / 60.0;
    // A hue that is not a number or far out of range lands in the last case.
    const long i = std::isfinite(hh) && std::fabs(hh) < 1e9 ? static_cast<long>(hh) : 5;
    const double f = hh - static_cast<double>(i);
    const double p = value.v * (1.0 - value.s);
    const double q = value.v * (1.0 - value.s * f);
    const double t = value.v * (1.0 - value.s * (1.0 - f));
    switch (i) {
    case 0:
        out.r = value.v, out.g = t, out.b = p;
        break;
    case 1:
        out.r = q, out.g = value.v, out.b = p;
        break;
    case 2:
        out.r = p, out.g = value.v, out.b = t;
        break;
    case 3:
        out.r = p, out.g = q, out.b = value.v;
        break;
    case 4:
        out.r = t, out.g = p, out.b = value.v;
        break;
    default:
        out.r = value.v, out.g = p, out.b = q;
        break;
    }
    return out;
}

// Smallest and largest edges of the two. A rectangle of zero size still stretches the union out to
// its origin.
CCRect CCControlUtilities::rectUnion(const CCRect& rect1, const CCRect& rect2) {
    const float x1 = std::min(rect1.getMinX(), rect2.getMinX());
    const float y1 = std::min(rect1.getMinY(), rect2.getMinY());
    const float x2 = std::max(rect1.getMaxX(), rect2.getMaxX());
    const float y2 = std::max(rect1.getMaxY(), rect2.getMaxY());
    return CCRect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace tessera::extension
