#pragma once

#include "engine/base/CCGeometry.h"

namespace tessera {

// Plain value records shared by the rendering code. Fields are in memory order (the GL vertex layouts and the
// script bindings depend on it); value-initialisation ({}) zero-fills them.

struct ccColor3B {
    unsigned char r, g, b;
};

struct ccColor4B {
    unsigned char r, g, b, a;
};

struct ccColor4F {
    float r, g, b, a;
};

struct ccVertex2F {
    float x, y;
};

struct ccVertex3F {
    float x, y, z;
};

struct ccTex2F {
    float u, v;
};

struct ccPointSprite {
    ccVertex2F pos;
    ccColor4B color;
    float size;
};

struct ccQuad2 {
    ccVertex2F tl, tr, bl, br;
};

struct ccQuad3 {
    ccVertex3F bl, br, tl, tr;
};

struct ccV2F_C4B_T2F {
    ccVertex2F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

struct ccV2F_C4F_T2F {
    ccVertex2F vertices;
    ccColor4F colors;
    ccTex2F texCoords;
};

struct ccV3F_C4B_T2F {
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

struct ccV2F_C4B_T2F_Quad {
    ccV2F_C4B_T2F bl, br, tl, tr;
};

// The corner order is the one the texture atlas's index buffer expects.
struct ccV3F_C4B_T2F_Quad {
    ccV3F_C4B_T2F tl, bl, tr, br;
};

struct ccV2F_C4F_T2F_Quad {
    ccV2F_C4F_T2F bl, br, tl, tr;
};

// GL blend factors (GL enums).
struct ccBlendFunc {
    unsigned int src;
    unsigned int dst;
};

struct ccT2F_Quad {
    ccTex2F bl, br, tl, tr;
};

struct ccAnimationFrameData {
    ccT2F_Quad texCoords;
    float delay;
    CCSize size;
};

inline ccColor3B ccc3(unsigned char r, unsigned char g, unsigned char b) { return ccColor3B{r, g, b}; }
inline ccColor4B ccc4(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    return ccColor4B{r, g, b, a};
}
inline ccColor4F ccc4f(float r, float g, float b, float a) { return ccColor4F{r, g, b, a}; }
// Bytes scaled to [0, 1]; alpha 1.
inline ccColor4F ccc4FFromccc3B(ccColor3B c) { return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f}; }
inline ccColor4F ccc4FFromccc4B(ccColor4B c) {
    return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}
// Exact comparison of the four components.
inline bool ccc4FEqual(ccColor4F a, ccColor4F b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
inline ccVertex2F vertex2(float x, float y) { return ccVertex2F{x, y}; }
inline ccVertex3F vertex3(float x, float y, float z) { return ccVertex3F{x, y, z}; }
inline ccTex2F tex2(float u, float v) { return ccTex2F{u, v}; }

}  // namespace tessera
