/*
 * Draws one tile layer of a TMX map as a sprite batch whose atlas holds one quad for each cell
 * that holds a tile. The layer copies the cell array (GIDs with flip bits) from the layer record.
 * It also keeps m_atlasIndexArray, the sorted indices of the cells that have quads, so that entry
 * i describes quad i. setupTiles fills the atlas once after initWithTileset; later edits go
 * through setTileGID and removeTileAt, which insert, rewrite or remove quads and shift the atlas
 * indices of sprites made by tileAt. Cells without their own sprite are written through one reused
 * sprite, and releaseMap drops the cells, after which cell operations are refused.
 */
#include "engine/tilemaps/CCTMXLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/tilemaps/CCTMXLayerInfo.h"
#include "engine/tilemaps/CCTMXMapInfo.h"
#include "engine/tilemaps/CCTMXTilesetInfo.h"

namespace tessera {

CCTMXLayer::CCTMXLayer()
    : m_tLayerSize(CCSizeZero), m_tMapTileSize(CCSizeZero), m_uLayerOrientation(CCTMXOrientationOrtho),
      m_cOpacity(255), m_nVertexZvalue(0), m_bUseAutomaticVertexZ(false), m_fContentScaleFactor(1.0f) {}

CCTMXLayer::~CCTMXLayer() = default;

CCTMXLayer* CCTMXLayer::create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                               CCTMXMapInfo* mapInfo) {
    return ccCreate<CCTMXLayer>(
        [&](CCTMXLayer* layer) { return layer->initWithTileset(tilesetInfo, layerInfo, mapInfo); });
}

bool CCTMXLayer::initWithTileset(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                                 CCTMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo)
        return false;
    const CCSize size = layerInfo->m_tLayerSize;
    const double cells = static_cast<double>(size.width) * static_cast<double>(size.height);
    // Room for about a third of the cells. Example: a 40 x 30 layer gives 1200 × 0.35 + 1 = 421
    // quads, a zero or negative size gives 1, and the atlas maximum caps the result. The 1e9 bound
    // keeps the double within unsigned int before the cast.
    unsigned int capacity = cells > 0 ? static_cast<unsigned int>(std::min(cells * 0.35 + 1, 1e9)) : 1u;
    capacity = std::min(capacity, CCTextureAtlas::kMaxQuads);

    CCTexture2D* texture =
        tilesetInfo ? CCTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str())
                    : nullptr;
    if (!texture) {
        CCLog("CCTMXLayer: layer \"%s\": no tileset image (%s)", layerInfo->m_sName.c_str(),
              tilesetInfo ? tilesetInfo->m_sSourceImage.c_str() : "no tileset");
        return false;
    }
    if (!CCSpriteBatchNode::initWithTexture(texture, capacity))
        return false;

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = size;
    m_pTiles.reset();
    // A copy: the record keeps its own, so a record can make several layers and is freed on its own terms.
    if (layerInfo->m_pTiles && cells > 0) {
        const size_t count = static_cast<size_t>(cells);
        m_pTiles.reset(new unsigned int[count]);
        std::copy_n(layerInfo->m_pTiles.get(), count, m_pTiles.get());
    }
    m_cOpacity = layerInfo->m_cOpacity;
    setProperties(CCDictionary::createWithDictionary(layerInfo->getProperties()));
    m_fContentScaleFactor = CCDirector::sharedDirector()->getContentScaleFactor();
    setTileSet(tilesetInfo);
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<unsigned int>(mapInfo->getOrientation());

    const CCPoint offset = calculateLayerOffset(layerInfo->m_tOffset);
    // The offset is in map pixels, and dividing by the content scale gives points. Example: ortho
    // tiles of 32 x 32, offset (1, 2) and scale 2 put the layer at (16, -32).
    setPosition(CCPoint(offset.x / m_fContentScaleFactor, offset.y / m_fContentScaleFactor));
    m_atlasIndexArray.clear();
    m_atlasIndexArray.reserve(capacity);
    // Example: 40 x 30 tiles of 32 x 32 at scale 1 give 1280 x 960 points.
    setContentSize(CCSize(m_tLayerSize.width * m_tMapTileSize.width / m_fContentScaleFactor,
                          m_tLayerSize.height * m_tMapTileSize.height / m_fContentScaleFactor));
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

// After this, cellIndex refuses every cell operation and quadsKept reports the atlas's own count.
void CCTMXLayer::releaseMap() {
    m_pTiles.reset();
    m_atlasIndexArray.clear();
    m_atlasIndexArray.shrink_to_fit();
}

void CCTMXLayer::setLayerSize(const CCSize& size) {
    // The cell array is indexed x + y × width, so its dimensions cannot change under it; a layer
    // without cells takes any size.
    if (m_pTiles && !size.equals(m_tLayerSize)) {
        CCLog("CCTMXLayer::setLayerSize: refused %g x %g for layer \"%s\": its tiles are %g x %g", size.width,
              size.height, m_sLayerName.c_str(), m_tLayerSize.width, m_tLayerSize.height);
        return;
    }
    m_tLayerSize = size;
}

// Takes ownership of tiles, which must hold width × height cells. Passing the array already held
// returns early, so reset does not free it.
void CCTMXLayer::setTiles(unsigned int* tiles) {
    if (tiles == m_pTiles.get())
        return;
    m_pTiles.reset(tiles);
}

CCTMXTilesetInfo* CCTMXLayer::getTileSet() { return m_pTileSet; }
void CCTMXLayer::setTileSet(CCTMXTilesetInfo* tileSet) { m_pTileSet = tileSet; }

CCDictionary* CCTMXLayer::getProperties() { return m_pProperties; }
void CCTMXLayer::setProperties(CCDictionary* properties) { m_pProperties = properties; }

CCString* CCTMXLayer::propertyNamed(const char* propertyName) {
    if (!m_pProperties || !propertyName)
        return nullptr;
    // A property that exists but is not a CCString yields null through the dynamic_cast.
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

// ---- set-up

void CCTMXLayer::parseInternalProperties() {
    CCString* vertexZ = propertyNamed("cc_vertexz");
    if (!vertexZ)
        return;
    // "automatic" gives each tile its own vertex Z from its cell and swaps in the alpha-test
    // program, whose threshold comes from cc_alpha_func (0 when absent).
    if (vertexZ->text == "automatic") {
        m_bUseAutomaticVertexZ = true;
        CCString* alphaFunc = propertyNamed("cc_alpha_func");
        const float alpha = alphaFunc ? alphaFunc->floatValue() : 0.0f;
        CCGLProgram* program =
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
        if (!program)
            return;
        setShaderProgram(program);
        // The program is made current first because a uniform value is set on the program in use.
        program->use();
        program->setUniformLocationWith1f(program->getUniformLocation(kCCUniformAlphaTestValue), alpha);
    } else {
        m_nVertexZvalue = vertexZ->intValue();
    }
}

void CCTMXLayer::setupTiles() {
    if (!m_pobTextureAtlas || !m_pTileSet)
        return;
    // A second pass would append every tile again behind the first.
    if (!m_atlasIndexArray.empty()) {
        CCLog("CCTMXLayer::setupTiles: refused for layer \"%s\": its tiles are set up already",
              m_sLayerName.c_str());
        return;
    }
    // A script can give the layer an atlas without a texture: there is no image to cut tiles from.
    CCTexture2D* texture = m_pobTextureAtlas->getTexture();
    if (!texture) {
        CCLog("CCTMXLayer::setupTiles: layer \"%s\" has an atlas without a texture; it has no tiles",
              m_sLayerName.c_str());
        return;
    }
    m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
    texture->setAliasTexParameters();
    parseInternalProperties();
    if (!m_pTiles)
        return;
    if (m_pTileSet->columns() <= 0)
        CCLog("CCTMXLayer: layer \"%s\": tileset \"%s\" has no whole tile across its image; tiles are empty",
              m_sLayerName.c_str(), m_pTileSet->m_sName.c_str());

    // Cells are visited row by row, so z = x + y × width grows and appendTile pushes ascending
    // indices. This keeps m_atlasIndexArray sorted for the binary search in
    // atlasIndexForExistingZ.
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    const unsigned int height = static_cast<unsigned int>(m_tLayerSize.height);
    unsigned int refused = 0, dropped = 0;
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            unsigned int& gid = m_pTiles[x + y * width];
            if (gid == 0)
                continue;
            // A cell that names no tile of the tileset, or that the atlas cannot take, is left empty.
            if (!tileInTileset(gid, nullptr)) {
                ++refused;
                // Zeroing a refused cell keeps it from being looked up later as if it had a quad.
                gid = 0;
            } else if (!appendTile(gid, CCPoint(static_cast<float>(x), static_cast<float>(y)))) {
                ++dropped;
                gid = 0;
            }
        }
    }
    if (refused)
        CCLog("CCTMXLayer: layer \"%s\": %u cells name tiles beyond tileset \"%s\"; left empty",
              m_sLayerName.c_str(), refused, m_pTileSet->m_sName.c_str());
    if (dropped)
        CCLog(
            "CCTMXLayer: layer \"%s\": %u cells do not fit the atlas (at most %u tiles a layer); left empty",
            m_sLayerName.c_str(), dropped, CCTextureAtlas::kMaxQuads);
}

bool CCTMXLayer::tileInTileset(unsigned int gid, const char* operation) {
    if (!m_pTileSet)
        return false;
    // The subtraction is unsigned, but id is only used once the first test proves gid is at least
    // m_uFirstGid. Example: with first GID 1 and 64 tiles, GID 64 gives id 63 and is inside, while
    // GID 65 gives id 64 and is not.
    const unsigned int id = (gid & kCCFlippedMask) - m_pTileSet->m_uFirstGid;
    // With no whole tile across the image every tile is drawn empty, see setupTiles.
    const bool inside = (gid & kCCFlippedMask) >= m_pTileSet->m_uFirstGid &&
                        (m_pTileSet->columns() <= 0 || id < m_pTileSet->tileCount());
    if (!inside && operation)
        CCLog("CCTMXLayer::%s: GID %u is not a tile of tileset \"%s\"; refused", operation,
              gid & kCCFlippedMask, m_pTileSet->m_sName.c_str());
    return inside;
}

CCRect CCTMXLayer::rectInPoints(unsigned int gid) {
    // Tileset rects are in pixels; example at scale 2: (64, 32, 32, 32) becomes (32, 16, 16, 16)
    // points.
    CCRect rect = m_pTileSet ? m_pTileSet->rectForGID(gid) : CCRectZero;
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return CCRect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                  rect.size.height / scale);
}

CCSprite* CCTMXLayer::reusableTileSprite(const CCRect& rect) {
    // One sprite is shared by every cell that has no sprite of its own. It is made on first use
    // with this layer as batch node, and later only gets a new texture rect.
    if (!m_pReusedTile) {
        m_pReusedTile.adopt(new CCSprite());
        m_pReusedTile->initWithTexture(m_pobTextureAtlas->getTexture(), rect, false);
        m_pReusedTile->setBatchNode(this);
    } else {
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRect(rect, false, rect.size);
        m_pReusedTile->setBatchNode(this);
    }
    return m_pReusedTile;
}

void CCTMXLayer::configureTileSprite(CCSprite* sprite, const CCPoint& pos, unsigned int gid) {
    // Position, anchor, opacity, flips and rotation are all set afresh because the sprite may
    // still carry the previous cell's values.
    sprite->setPosition(positionAt(pos));
    sprite->setVertexZ(static_cast<float>(vertexZForTile(pos)));
    sprite->setAnchorPoint(CCPointZero);
    sprite->setOpacity(m_cOpacity);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);
    // The anchor moves to the centre so the rotation turns the tile in place. The position adds
    // half the size with width and height swapped, since the tile is turned a quarter. Example:
    // horizontal only gives 90°, vertical only 270°, both 90° with flipX, and neither 270° with
    // flipX.
    if (gid & kCCTMXTileDiagonalFlag) {
        sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        const CCSize size = sprite->getContentSize();
        const CCPoint at = positionAt(pos);
        sprite->setPosition(CCPoint(at.x + size.height / 2, at.y + size.width / 2));
        const unsigned int flags = gid & (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag);
        if (flags == kCCTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else if (flags == kCCTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flags == (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag)) {
            sprite->setRotation(90.0f);
            sprite->setFlipX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlipX(true);
        }
    } else {
        if (gid & kCCTMXTileHorizontalFlag)
            sprite->setFlipX(true);
        if (gid & kCCTMXTileVerticalFlag)
            sprite->setFlipY(true);
    }
}

bool CCTMXLayer::appendTile(unsigned int gid, const CCPoint& pos) {
    CCSprite* tile = reusableTileSprite(rectInPoints(gid));
    configureTileSprite(tile, pos, gid);
    const unsigned int n = static_cast<unsigned int>(m_atlasIndexArray.size());
    insertSpriteQuad(tile, n);
    // The quad count must grow by exactly one; otherwise the atlas refused the quad, and the index
    // list is left unchanged.
    if (m_pobTextureAtlas->getTotalQuads() != n + 1)
        return false;
    const unsigned int z = static_cast<unsigned int>(pos.x + pos.y * m_tLayerSize.width);
    m_atlasIndexArray.push_back(z);
    return true;
}

// ---- cells

bool CCTMXLayer::cellIndex(const CCPoint& pos, const char* operation, unsigned int* z) {
    if (!m_pTiles) {
        CCLog("CCTMXLayer::%s: layer \"%s\" has no tiles (released, or never read)", operation,
              m_sLayerName.c_str());
        return false;
    }
    // Written as a negation so that NaN coordinates fail too. Example: on a layer 10 wide, cell
    // (3, 2) gives z = 23.
    if (!(pos.x >= 0 && pos.x < m_tLayerSize.width && pos.y >= 0 && pos.y < m_tLayerSize.height)) {
        CCLog("CCTMXLayer::%s: (%g, %g) is outside layer \"%s\" of %g x %g tiles", operation, pos.x, pos.y,
              m_sLayerName.c_str(), m_tLayerSize.width, m_tLayerSize.height);
        return false;
    }
    *z = static_cast<unsigned int>(pos.x) +
         static_cast<unsigned int>(pos.y) * static_cast<unsigned int>(m_tLayerSize.width);
    // Cell operations move quads by the indices the layer tracks.
    if (!reclaimAtlas()) {
        CCLog("CCTMXLayer::%s: layer \"%s\" has no atlas for its tiles", operation, m_sLayerName.c_str());
        return false;
    }
    return true;
}

CCPoint CCTMXLayer::cellAt(unsigned int z) const {
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    // Inverse of the cell index: z 23 on a layer 10 wide gives (3, 2).
    return CCPoint(static_cast<float>(z % width), static_cast<float>(z / width));
}

unsigned int CCTMXLayer::quadsKept() {
    if (!m_pTiles)
        return m_pobTextureAtlas ? m_pobTextureAtlas->getTotalQuads() : 0;
    return static_cast<unsigned int>(m_atlasIndexArray.size());
}

void CCTMXLayer::rewriteQuads() {
    if (!m_pTiles)
        return;
    // Rewrites quad i for every tracked cell i in order. A cell's own sprite just takes index i
    // and is marked dirty; any other cell is described again through the reused sprite from its
    // GID and position.
    for (unsigned int i = 0; i < m_atlasIndexArray.size(); ++i) {
        const unsigned int z = m_atlasIndexArray[i];
        if (CCSprite* child = childForCell(z)) {
            child->setAtlasIndex(i);
            child->setDirty(true);
            continue;
        }
        const unsigned int gid = m_pTiles[z];
        const CCPoint pos = cellAt(z);
        CCSprite* tile = reusableTileSprite(rectInPoints(gid));
        configureTileSprite(tile, pos, gid);
        tile->setAtlasIndex(i);
        tile->setDirty(true);
        tile->updateTransform();
    }
}

unsigned int CCTMXLayer::tileGIDAt(const CCPoint& tileCoordinate) {
    return tileGIDAt(tileCoordinate, nullptr);
}

unsigned int CCTMXLayer::tileGIDAt(const CCPoint& tileCoordinate, unsigned int* flags) {
    // Flags are cleared first, so a refused coordinate reports no flags along with GID 0.
    if (flags)
        *flags = 0;
    unsigned int z = 0;
    if (!cellIndex(tileCoordinate, "tileGIDAt", &z))
        return 0;
    if (flags)
        *flags = m_pTiles[z] & kCCFlipedAll;
    return m_pTiles[z] & kCCFlippedMask;
}

CCSprite* CCTMXLayer::childForCell(unsigned int z) {
    // Tile sprites made by tileAt are tagged with their cell index.
    return dynamic_cast<CCSprite*>(getChildByTag(static_cast<int>(z)));
}

int CCTMXLayer::atlasIndexForExistingZ(unsigned int z) {
    // A binary search, valid only while the list stays sorted; -1 means the cell has no quad.
    auto it = std::lower_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
    if (it == m_atlasIndexArray.end() || *it != z)
        return -1;
    return static_cast<int>(it - m_atlasIndexArray.begin());
}

unsigned int CCTMXLayer::atlasIndexForNewZ(unsigned int z) {
    unsigned int i = 0;
    // Counts the entries not above z; example: list [3, 7, 9] and z 8 give 2, the slot between 7
    // and 9.
    while (i < m_atlasIndexArray.size() && m_atlasIndexArray[i] <= z)
        ++i;
    return i;
}

void CCTMXLayer::shiftChildAtlasIndices(unsigned int from, int by) {
    if (!m_pChildren)
        return;
    CCObject* item = nullptr;
    CCARRAY_FOREACH(m_pChildren, item) {
        auto* child = static_cast<CCSprite*>(item);
        // Example: with from 4 and by -1, sprites at 4 and 6 move to 3 and 5, while those below 4
        // stay.
        if (child->getAtlasIndex() >= from)
            child->setAtlasIndex(static_cast<unsigned int>(static_cast<int>(child->getAtlasIndex()) + by));
    }
}

CCSprite* CCTMXLayer::tileAt(const CCPoint& tileCoordinate) {
    unsigned int z = 0;
    if (!cellIndex(tileCoordinate, "tileAt", &z))
        return nullptr;
    const unsigned int gid = m_pTiles[z] & kCCFlippedMask;
    if (gid == 0)
        return nullptr;
    if (CCSprite* existing = childForCell(z))
        return existing;
    const int index = atlasIndexForExistingZ(z);
    if (index < 0)
        return nullptr;

    const CCPoint cell = cellAt(z);
    auto* tile = new CCSprite();
    tile->initWithTexture(m_pobTextureAtlas->getTexture(), rectInPoints(gid), false);
    tile->setBatchNode(this);
    tile->setPosition(positionAt(cell));
    tile->setVertexZ(static_cast<float>(vertexZForTile(cell)));
    tile->setAnchorPoint(CCPointZero);
    tile->setOpacity(m_cOpacity);
    // The new sprite takes over the cell's existing quad at index, tagged with z so that
    // childForCell finds it on later calls.
    addChildAtAtlasIndex(tile, static_cast<unsigned int>(index), static_cast<int>(z));
    tile->release();
    return tile;
}

void CCTMXLayer::setTileGID(unsigned int gid, const CCPoint& tileCoordinate) {
    setTileGID(gid, tileCoordinate, 0);
}

void CCTMXLayer::setTileGID(unsigned int gid, const CCPoint& tileCoordinate, unsigned int flags) {
    unsigned int z = 0;
    if (!cellIndex(tileCoordinate, "setTileGID", &z))
        return;
    // Bits outside kCCFlipedAll are dropped from flags before they are joined with gid.
    flags &= kCCFlipedAll;
    if (gid != 0 && !tileInTileset(gid, "setTileGID"))
        return;
    const unsigned int current = m_pTiles[z];
    if ((current & kCCFlippedMask) == gid && (current & kCCFlipedAll) == flags)
        return;
    const unsigned int gidAndFlags = gid | flags;

    // Four cases: GID 0 removes the quad, an empty cell gets a new quad, a cell with its own
    // sprite changes that sprite's rect, and any other cell has its quad rewritten in place.
    if (gid == 0) {
        removeTileAt(tileCoordinate);
    } else if ((current & kCCFlippedMask) == 0) {
        insertTile(gidAndFlags, z);
    } else if (CCSprite* sprite = childForCell(z)) {
        const CCRect rect = rectInPoints(gid);
        sprite->setTextureRect(rect, false, rect.size);
        if (flags)
            configureTileSprite(sprite, cellAt(z), gidAndFlags);
        m_pTiles[z] = gidAndFlags;
    } else {
        updateTile(gidAndFlags, z);
    }
}

void CCTMXLayer::insertTile(unsigned int gid, unsigned int z) {
    CCSprite* tile = reusableTileSprite(rectInPoints(gid));
    configureTileSprite(tile, cellAt(z), gid);
    // Inserting at the count of indices not above z keeps the list sorted.
    const unsigned int i = atlasIndexForNewZ(z);
    const unsigned int before = m_pobTextureAtlas->getTotalQuads();
    insertSpriteQuad(tile, i);
    // A full atlas refuses the quad, and the cell then keeps its empty value.
    if (m_pobTextureAtlas->getTotalQuads() != before + 1) {
        CCLog("CCTMXLayer::setTileGID: layer \"%s\" holds all the tiles its atlas can; cell left empty",
              m_sLayerName.c_str());
        return;
    }
    m_atlasIndexArray.insert(m_atlasIndexArray.begin() + i, z);
    // The reused sprite is no child, so only the cells' own sprites move up.
    shiftChildAtlasIndices(i, +1);
    m_pTiles[z] = gid;
}

void CCTMXLayer::updateTile(unsigned int gid, unsigned int z) {
    // The quad count is unchanged: the reused sprite overwrites the cell's quad at its current
    // index.
    const int index = atlasIndexForExistingZ(z);
    if (index < 0)
        return;
    CCSprite* tile = reusableTileSprite(rectInPoints(gid));
    configureTileSprite(tile, cellAt(z), gid);
    tile->setAtlasIndex(static_cast<unsigned int>(index));
    tile->setDirty(true);
    tile->updateTransform();
    m_pTiles[z] = gid;
}

void CCTMXLayer::removeTileAt(const CCPoint& tileCoordinate) {
    unsigned int z = 0;
    if (!cellIndex(tileCoordinate, "removeTileAt", &z))
        return;
    if ((m_pTiles[z] & kCCFlippedMask) == 0)
        return;
    const int index = atlasIndexForExistingZ(z);
    // The cell is cleared even when no quad is tracked for it.
    m_pTiles[z] = 0;
    if (index < 0)
        return;
    m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
    if (CCSprite* sprite = childForCell(z)) {
        // The base removal is called directly because this class's removeChild would erase an
        // index entry a second time, after the one already erased above.
        CCSpriteBatchNode::removeChild(sprite, true);
    } else {
        m_pobTextureAtlas->removeQuadAtIndex(static_cast<unsigned int>(index));
        // Without a sprite the quad is removed directly, and child sprites above it move down one.
        shiftChildAtlasIndices(static_cast<unsigned int>(index), -1);
    }
}

void CCTMXLayer::addChild(CCNode*, int, int) {
    CCLog("CCTMXLayer::addChild: tiles are added with setTileGID; child refused");
}

void CCTMXLayer::removeChild(CCNode* child, bool cleanup) {
    if (!child || !m_pChildren || !m_pChildren->containsObject(child))
        return;
    auto* sprite = dynamic_cast<CCSprite*>(child);
    if (sprite) {
        const unsigned int index = sprite->getAtlasIndex();
        // A child removed outside removeTileAt clears its cell and its index entry too, keeping
        // the cells, the list and the atlas in step.
        if (index < m_atlasIndexArray.size()) {
            const unsigned int z = m_atlasIndexArray[index];
            if (m_pTiles)
                m_pTiles[z] = 0;
            m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
        }
    }
    CCSpriteBatchNode::removeChild(child, cleanup);
}

// ---- positions

CCPoint CCTMXLayer::calculateLayerOffset(const CCPoint& offset) {
    switch (m_uLayerOrientation) {
    case CCTMXOrientationOrtho:
        return CCPoint(offset.x * m_tMapTileSize.width, -offset.y * m_tMapTileSize.height);
    case CCTMXOrientationIso:
        return CCPoint(m_tMapTileSize.width / 2 * (offset.x - offset.y),
                       m_tMapTileSize.height / 2 * (-offset.x - offset.y));
    default:
        return CCPointZero;
    }
}

CCPoint CCTMXLayer::positionForOrthoAt(const CCPoint& pos) {
    // Rows count from the top: on a layer 10 high with 32-pixel tiles, (2, 0) lands at (64, 288)
    // and (2, 9) at (64, 0).
    return CCPoint(pos.x * m_tMapTileSize.width, (m_tLayerSize.height - pos.y - 1) * m_tMapTileSize.height);
}

CCPoint CCTMXLayer::positionForIsoAt(const CCPoint& pos) {
    // Example: on a 10 x 10 layer of 64 x 32 tiles, (0, 0) lands at (288, 288), the highest point,
    // and (9, 9) at (288, 0).
    return CCPoint(m_tMapTileSize.width / 2 * (m_tLayerSize.width + pos.x - pos.y - 1),
                   m_tMapTileSize.height / 2 * (m_tLayerSize.height * 2 - pos.x - pos.y - 2));
}

CCPoint CCTMXLayer::positionForHexAt(const CCPoint& pos) {
    // Odd columns sit half a tile lower; any float names a column, past the int range too.
    const float diffY = std::fmod(std::trunc(pos.x), 2.0f) == 1.0f ? -m_tMapTileSize.height / 2 : 0.0f;
    return CCPoint(pos.x * m_tMapTileSize.width * 3 / 4,
                   (m_tLayerSize.height - pos.y - 1) * m_tMapTileSize.height + diffY);
}

CCPoint CCTMXLayer::positionAt(const CCPoint& tileCoordinate) {
    CCPoint at = CCPointZero;
    switch (m_uLayerOrientation) {
    case CCTMXOrientationOrtho:
        at = positionForOrthoAt(tileCoordinate);
        break;
    case CCTMXOrientationIso:
        at = positionForIsoAt(tileCoordinate);
        break;
    case CCTMXOrientationHex:
        at = positionForHexAt(tileCoordinate);
        break;
    default:
        break;
    }
    // All three helpers give pixels, so this divides by the content scale as rectInPoints does.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return CCPoint(at.x / scale, at.y / scale);
}

int CCTMXLayer::vertexZForTile(const CCPoint& pos) {
    if (!m_bUseAutomaticVertexZ)
        return m_nVertexZvalue;
    // Example: an iso 10 x 10 layer has maxVal 20, so cell (2, 3) gets -15 and (9, 9) gets -2. An
    // ortho layer 10 high gives row 3 -7 and row 9 -1.
    const float maxVal =
        static_cast<float>(static_cast<unsigned int>(m_tLayerSize.width + m_tLayerSize.height));
    switch (m_uLayerOrientation) {
    case CCTMXOrientationIso:
        return static_cast<int>(-(maxVal - (pos.x + pos.y)));
    case CCTMXOrientationOrtho:
        return static_cast<int>(-(m_tLayerSize.height - pos.y));
    default:
        return 0;
    }
}

}  // namespace tessera
