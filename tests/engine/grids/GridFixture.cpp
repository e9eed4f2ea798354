/*
 * Sets up the grid tests' fixture and the content they deform: SetUp forces the 2D projection
 * after the base setup, the picture builders return autoreleased nodes made of opaque colour
 * layers, halvesTexture builds the halves picture as raw RGBA pixels in a window-size texture, and
 * framePixels reads back the drawn frame.
 */
#include "tests/engine/grids/GridFixture.h"

#include "engine/CCLayerColor.h"
#include "engine/render/CCTexture2D.h"
#include "platform/host/interfaces/GLSurface.h"

namespace tessera::test {

void GridFixture::SetUp() {
    GLViewTest::SetUp();
    // Set after the base SetUp so the 2D projection holds for every test, whatever the base setup
    // left.
    m_director->setProjection(kCCDirectorProjection2D);
}

CCNode* GridFixture::quadrantPicture() {
    CCNode* picture = CCNode::create();
    picture->setContentSize(CCSize(40, 60));
    const ccColor4B colours[] = {ccc4(255, 0, 0, 255), ccc4(0, 255, 0, 255), ccc4(0, 0, 255, 255),
                                 ccc4(255, 255, 255, 255)};
    for (int k = 0; k < 4; ++k) {
        CCLayerColor* layer = CCLayerColor::create(colours[k], 20, 30);
        // k % 2 picks the column and k / 2 the row: k = 0 lands at (0, 0), k = 3 at (20, 30).
        layer->setPosition(CCPoint((k % 2) * 20.0f, (k / 2) * 30.0f));
        picture->addChild(layer);
    }
    return picture;
}

CCNode* GridFixture::halvesPicture() {
    CCNode* picture = CCNode::create();
    const float half = m_frameWidth / 2.0f;
    CCLayerColor* left = CCLayerColor::create(ccc4(255, 0, 0, 255), half, static_cast<float>(m_frameHeight));
    CCLayerColor* right = CCLayerColor::create(ccc4(0, 0, 255, 255), half, static_cast<float>(m_frameHeight));
    right->setPosition(CCPoint(half, 0));
    picture->addChild(left);
    picture->addChild(right);
    return picture;
}

CCTexture2D* GridFixture::halvesTexture() {
    std::vector<uint8_t> pixels(static_cast<size_t>(m_frameWidth) * m_frameHeight * 4);
    for (int y = 0; y < m_frameHeight; ++y) {
        for (int x = 0; x < m_frameWidth; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * m_frameWidth + x) * 4];
            const bool left = x < m_frameWidth / 2;
            p[0] = left ? 255 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
            p[3] = 255;
        }
    }
    CCTexture2D* texture = new CCTexture2D();
    // The content size equals the pixel size, so the whole texture is content.
    texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, m_frameWidth, m_frameHeight,
                          CCSize(static_cast<float>(m_frameWidth), static_cast<float>(m_frameHeight)));
    texture->autorelease();
    return texture;
}

std::vector<uint8_t> GridFixture::framePixels() {
    std::vector<uint8_t> rgba;
    // The checks short-circuit before each pointer is used; a failed read adds a non-fatal failure
    // and returns an empty vector, which then compares unequal to any real frame.
    if (!m_view || !m_view->getSurface() || !m_view->getSurface()->readPixels(rgba))
        ADD_FAILURE() << "no frame";
    return rgba;
}

}  // namespace tessera::test
