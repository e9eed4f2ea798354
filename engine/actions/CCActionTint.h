#pragma once

#include <GLES2/gl2.h>

#include "engine/base/ccTypes.h"
#include "engine/actions/CCActionInterval.h"

namespace tessera {

// The tints change the colour of a target that implements CCRGBAProtocol (others are left alone). Channels
// are truncated and wrapped to a byte (see ccActionByte): a tint-by past 255 wraps around.

// From the colour at the start to a given one.
class CCTintTo : public CCActionInterval {
public:
    static CCTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

protected:
    ccColor3B m_to{};
    ccColor3B m_from{};
};

// Adds signed amounts to each channel of the colour at the start.
class CCTintBy : public CCActionInterval {
public:
    static CCTintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);
    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    // Negated amounts.
    CCFiniteTimeAction* reverse() override;

protected:
    GLshort m_deltaR = 0;
    GLshort m_deltaG = 0;
    GLshort m_deltaB = 0;
    GLshort m_fromR = 0;
    GLshort m_fromG = 0;
    GLshort m_fromB = 0;
};

}  // namespace tessera
