#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/base/ccTypes.h"

namespace tessera {
class CCNode;
class CCSprite;
}  // namespace tessera

namespace tessera::extension {

// Channels in 0 to 1.
struct RGBAColour {
    double r, g, b, a;
};

// Hue in degrees (0 up to 360; -1 for black, not a number for a grey), saturation and value in 0 to 1.
struct HSVColour {
    double h, s, v;
};

// A colour boxed for the button's per-state colour table.
class CCColor3bObject : public CCObject {
public:
    explicit CCColor3bObject(ccColor3B colour) : value(colour) {}
    ccColor3B value;
};

// Helpers shared by the control family.
class CCControlUtilities {
public:
    // A sprite of the named frame of the frame cache, placed and anchored, added to the target; null (and
    // nothing added) when the frame is unknown or the target is null.
    static CCSprite* addSpriteToTarget(const char* spriteName, CCNode* target, CCPoint pos, CCPoint anchor);
    // Alpha is ignored.
    static HSVColour hsvFromRgb(RGBAColour value);
    // Alpha is 1.
    static RGBAColour rgbFromHsv(HSVColour value);
    // The smallest rectangle holding both.
    static CCRect rectUnion(const CCRect& rect1, const CCRect& rect2);
};

// A channel in 0 to 1 as a byte: times 255, truncated; out-of-range channels clamp and one that is not a
// number (the hue of a grey carried through a conversion) gives 0.
inline unsigned char colourChannelByte(double channel) {
    if (!(channel > 0.0))
        return 0;
    if (channel >= 1.0)
        return 255;
    return static_cast<unsigned char>(channel * 255.0);
}

}  // namespace tessera::extension
