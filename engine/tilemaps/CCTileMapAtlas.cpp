/*
 * Draws a tile grid whose layout comes from a 24-bit TGA image. Each pixel is one cell: a red
 * value of 0 leaves the cell empty, and any other red picks a tile from the texture. Init loads
 * the image, counts the non-empty cells, passes that count as the atlas capacity and writes one
 * quad per cell. It records each cell's quad index under an "x,y" key so that setTile can rewrite
 * that quad later. releaseMap drops the image and the index, after which cell reads and writes
 * only log.
 */
#include "engine/tilemaps/CCTileMapAtlas.h"

#include <cstdio>

#include "engine/base/CCDictionary.h"
#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCTGAlib.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"

namespace tessera {

namespace {

// Key of a cell in the index dictionary: cell (3, 7) becomes "3,7".
std::string cellKey(int x, int y) {
    char key[32];
    std::snprintf(key, sizeof key, "%d,%d", x, y);
    return key;
}

}  // namespace

CCTileMapAtlas::CCTileMapAtlas() : m_pTGAInfo(nullptr), m_nItemsToRender(0) {}

CCTileMapAtlas::~CCTileMapAtlas() { ccTGADestroy(m_pTGAInfo); }

CCTileMapAtlas* CCTileMapAtlas::create(const char* tile, const char* mapFile, int tileWidth, int tileHeight) {
    auto* atlas = new CCTileMapAtlas();
    if (!atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
        atlas->release();
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

bool CCTileMapAtlas::isUsableMap(const ccTGAImage* info) {
    // A depth of 24 is what lets the pixels be read as ccColor3B, three bytes per cell.
    return info && info->status == TGA_OK && info->pixelDepth == 24 && info->imageData && info->width > 0 &&
           info->height > 0;
}

int CCTileMapAtlas::countItems(const ccTGAImage* info) {
    if (!isUsableMap(info))
        return 0;
    const auto* pixels = reinterpret_cast<const ccColor3B*>(info->imageData);
    int count = 0;
    for (int i = 0, n = info->width * info->height; i < n; ++i)
        count += pixels[i].r != 0;
    return count;
}

void CCTileMapAtlas::loadTGAfile(const char* file) {
    ccTGADestroy(m_pTGAInfo);
    m_pTGAInfo = ccTGALoad(CCFileUtils::sharedFileUtils()->fullPathForFilename(file).c_str());
}

bool CCTileMapAtlas::initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight) {
    if (!mapFile || tileWidth <= 0 || tileHeight <= 0) {
        CCLog("CCTileMapAtlas: refused a map without a file or with tiles of %d x %d", tileWidth, tileHeight);
        return false;
    }
    loadTGAfile(mapFile);
    if (!isUsableMap(m_pTGAInfo)) {
        CCLog("CCTileMapAtlas: %s is no 24-bit TGA map (status %d, %d bits)", mapFile,
              m_pTGAInfo ? m_pTGAInfo->status : -1, m_pTGAInfo ? m_pTGAInfo->pixelDepth : 0);
        ccTGADestroy(m_pTGAInfo);
        m_pTGAInfo = nullptr;
        return false;
    }
    m_nItemsToRender = countItems(m_pTGAInfo);
    // The count becomes the atlas capacity below, so a map with more tiles than one atlas holds is
    // refused before the atlas is made.
    if (static_cast<unsigned int>(m_nItemsToRender) > CCTextureAtlas::kMaxQuads) {
        CCLog("CCTileMapAtlas: %s has %d tiles, more than one atlas holds (%u)", mapFile, m_nItemsToRender,
              CCTextureAtlas::kMaxQuads);
        return false;
    }
    if (!CCAtlasNode::initWithTileFile(tile, static_cast<unsigned int>(tileWidth),
                                       static_cast<unsigned int>(tileHeight),
                                       static_cast<unsigned int>(m_nItemsToRender)))
        return false;
    // The index dictionary has to exist before updateAtlasValues runs, since that method returns
    // without writing any quad when it is missing.
    m_pPosToAtlasIndex.adopt(new CCDictionary());
    updateAtlasValues();
    // In double: a script's tile size times the map's passes the int range.
    setContentSize(CCSize(static_cast<float>(static_cast<double>(m_pTGAInfo->width) * tileWidth),
                          static_cast<float>(static_cast<double>(m_pTGAInfo->height) * tileHeight)));
    return true;
}

ccColor3B* CCTileMapAtlas::cellAt(const CCPoint& position, const char* operation) {
    if (!m_pTGAInfo || !m_pTGAInfo->imageData) {
        CCLog("CCTileMapAtlas::%s: the map is released", operation);
        return nullptr;
    }
    // Written as a negated range test so that a NaN coordinate is refused too; fractions are
    // truncated, so (2.7, 1.2) reads pixel 2 + 1 * width.
    if (!(position.x >= 0 && position.x < m_pTGAInfo->width && position.y >= 0 &&
          position.y < m_pTGAInfo->height)) {
        CCLog("CCTileMapAtlas::%s: (%g, %g) is outside the map of %d x %d", operation, position.x, position.y,
              m_pTGAInfo->width, m_pTGAInfo->height);
        return nullptr;
    }
    auto* pixels = reinterpret_cast<ccColor3B*>(m_pTGAInfo->imageData);
    return &pixels[static_cast<unsigned int>(position.x) +
                   static_cast<unsigned int>(position.y) * m_pTGAInfo->width];
}

ccColor3B CCTileMapAtlas::tileAt(const CCPoint& position) {
    const ccColor3B* cell = cellAt(position, "tileAt");
    return cell ? *cell : ccColor3B{0, 0, 0};
}

bool CCTileMapAtlas::hasTexture(const char* operation) {
    // A script can take the texture away (setTexture(nil), or an atlas without one): no tile has an image.
    if (m_pTextureAtlas && m_pTextureAtlas->getTexture())
        return true;
    CCLog("CCTileMapAtlas::%s: the atlas has no texture; the tiles are left as they are", operation);
    return false;
}

void CCTileMapAtlas::setTile(const ccColor3B& tile, const CCPoint& position) {
    ccColor3B* cell = cellAt(position, "setTile");
    // Only a cell that already holds a tile can change, because quads and their indices exist only
    // for cells that were non-empty at init; without a texture the pixel is left unchanged.
    if (!cell || cell->r == 0 || !hasTexture("setTile"))
        return;
    if (tile.r == 0) {
        // Emptying a cell would keep its quad with nothing to draw and never let it be filled again.
        CCLog("CCTileMapAtlas::setTile: a red value of 0 would empty (%g, %g); refused", position.x,
              position.y);
        return;
    }
    *cell = tile;
    auto* index = dynamic_cast<CCInteger*>(
        m_pPosToAtlasIndex ? m_pPosToAtlasIndex->objectForKey(
                                 cellKey(static_cast<int>(position.x), static_cast<int>(position.y)))
                           : nullptr);
    // The pixel was written first, so tileAt reports the new tile even when no index entry is
    // found for the cell.
    if (index)
        updateAtlasValueAt(position, tile, static_cast<unsigned int>(index->getValue()));
}

void CCTileMapAtlas::releaseMap() {
    ccTGADestroy(m_pTGAInfo);
    m_pTGAInfo = nullptr;
    // After this, tileAt returns a zero color, setTile does nothing and updateAtlasValues returns
    // early, since each of them checks the image or the index first.
    m_pPosToAtlasIndex = nullptr;
}

void CCTileMapAtlas::updateAtlasValueAt(const CCPoint& pos, const ccColor3B& value, unsigned int index) {
    CCTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    // Indices past the atlas capacity are ignored, so the quad array is never written beyond its
    // size.
    if (!texture || index >= m_pTextureAtlas->getCapacity())
        return;
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Texture coordinates use the item size in pixels (points times the content scale factor),
    // while the vertices below stay in points.
    const float itemWidthInPixels = static_cast<float>(m_uItemWidth) * scale;
    const float itemHeightInPixels = static_cast<float>(m_uItemHeight) * scale;
    const int perRow = m_uItemsPerRow > 0 ? m_uItemsPerRow : 1;

    // The red value picks the tile from the texture, left to right and then down. With 8 tiles per
    // row, 16-pixel tiles, a scale of 1 and a 128 x 128 texture, red 19 is column 3, row 2, which
    // gives u from 0.375 to 0.5 and v from 0.25 to 0.375.
    const int column = value.r % perRow;
    const int row = value.r / perRow;
    const float left = static_cast<float>(column) * itemWidthInPixels / textureWide;
    const float right = left + itemWidthInPixels / textureWide;
    const float top = static_cast<float>(row) * itemHeightInPixels / textureHigh;
    const float bottom = top + itemHeightInPixels / textureHigh;

    ccV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[index];
    quad.tl.texCoords = ccTex2F{left, top};
    quad.tr.texCoords = ccTex2F{right, top};
    quad.bl.texCoords = ccTex2F{left, bottom};
    quad.br.texCoords = ccTex2F{right, bottom};

    const float x = static_cast<float>(static_cast<int>(pos.x));
    const float y = static_cast<float>(static_cast<int>(pos.y));
    const float w = static_cast<float>(m_uItemWidth);
    const float h = static_cast<float>(m_uItemHeight);
    // Cell (x, y) covers x * w to x * w + w and y * h to y * h + h, with row 0 at the node's
    // bottom edge; the top vertices take the texture's top coordinate.
    quad.bl.vertices = ccVertex3F{x * w, y * h, 0};
    quad.br.vertices = ccVertex3F{x * w + w, y * h, 0};
    quad.tl.vertices = ccVertex3F{x * w, y * h + h, 0};
    quad.tr.vertices = ccVertex3F{x * w + w, y * h + h, 0};

    const ccColor4B color{m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
    quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;

    m_pTextureAtlas->setDirty(true);
    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    // The atlas's quad count grows to index + 1 when this quad lies beyond it, so a quad written
    // out of order is still counted.
    if (index + 1 > total)
        m_pTextureAtlas->increaseTotalQuadsWith(index + 1 - total);
}

void CCTileMapAtlas::updateAtlasValues() {
    if (!isUsableMap(m_pTGAInfo) || !m_pPosToAtlasIndex || !hasTexture("updateAtlasValues"))
        return;
    const auto* pixels = reinterpret_cast<const ccColor3B*>(m_pTGAInfo->imageData);
    int total = 0;
    // Cells are numbered column by column (x outer, y inner), so atlas indices follow that order;
    // the y loop stops once m_nItemsToRender quads have been written.
    for (int x = 0; x < m_pTGAInfo->width; ++x) {
        for (int y = 0; y < m_pTGAInfo->height && total < m_nItemsToRender; ++y) {
            const ccColor3B value = pixels[x + y * m_pTGAInfo->width];
            if (value.r == 0)
                continue;
            updateAtlasValueAt(CCPoint(static_cast<float>(x), static_cast<float>(y)), value,
                               static_cast<unsigned int>(total));
            auto* index = new CCInteger(total);
            m_pPosToAtlasIndex->setObject(index, cellKey(x, y));
            index->release();
            ++total;
        }
    }
}

}  // namespace tessera
