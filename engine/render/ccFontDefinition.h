#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"

namespace tessera {

// A fixed underlying type: values from scripts outside the list stay defined and are refused where read.
enum CCTextAlignment : int {
    kCCTextAlignmentLeft = 0,
    kCCTextAlignmentCenter = 1,
    kCCTextAlignmentRight = 2,
};

enum CCVerticalTextAlignment : int {
    kCCVerticalTextAlignmentTop = 0,
    kCCVerticalTextAlignmentCenter = 1,
    kCCVerticalTextAlignmentBottom = 2,
};

struct ccFontShadow {
    bool m_shadowEnabled = false;
    CCSize m_shadowOffset;  // pixels, y up
    float m_shadowBlur = 0.f;
    float m_shadowOpacity = 0.f;
};

struct ccFontStroke {
    bool m_strokeEnabled = false;
    ccColor3B m_strokeColor{0, 0, 0};
    float m_strokeSize = 0.f;  // pixels
};

// A text-rendering request: what a TrueType label asks a texture to draw. Sizes are in pixels.
struct ccFontDefinition {
    std::string m_fontName;
    int m_fontSize = 0;
    CCTextAlignment m_alignment = kCCTextAlignmentCenter;
    CCVerticalTextAlignment m_vertAlignment = kCCVerticalTextAlignmentTop;
    CCSize m_dimensions;  // (0, 0) fits the text
    ccColor3B m_fontFillColor{255, 255, 255};
    ccFontShadow m_shadow;
    ccFontStroke m_stroke;
};

}  // namespace tessera
