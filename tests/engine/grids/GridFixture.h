#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/GLViewTestContext.h"

namespace tessera {
class CCNode;
class CCTexture2D;
}  // namespace tessera

namespace tessera::test {

// A headless director (2D projection) with small pictures to deform.
class GridFixture : public GLViewTest {
public:
    // A 40 x 60 node of four opaque colour layers: red bottom-left, green bottom-right, blue top-left,
    // white top-right. Autoreleased.
    tessera::CCNode* quadrantPicture();
    // The whole window: red left half, blue right half. Autoreleased.
    tessera::CCNode* halvesPicture();
    // The same picture as a window-size texture. Autoreleased.
    tessera::CCTexture2D* halvesTexture();
    // The frame as RGBA rows.
    std::vector<uint8_t> framePixels();
    int frameWidth() const { return m_frameWidth; }
    int frameHeight() const { return m_frameHeight; }

protected:
    void SetUp() override;
};

}  // namespace tessera::test
