/*
 * Builds a node from a parsed TMX record. It reads the document through CCTMXMapInfo, takes over
 * the record's sizes, orientation, object groups, properties and tile properties, and turns each
 * visible layer record into a CCTMXLayer child. Lookups by layer name, group name, property name
 * and GID then read those children and the containers it keeps.
 */
#include "engine/tilemaps/CCTMXTiledMap.h"

#include <algorithm>
#include <cstring>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXLayerInfo.h"
#include "engine/tilemaps/CCTMXMapInfo.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "engine/tilemaps/CCTMXTilesetInfo.h"

namespace tessera {

CCTMXTiledMap::CCTMXTiledMap()
    : m_tMapSize(CCSizeZero), m_tTileSize(CCSizeZero), m_nMapOrientation(CCTMXOrientationOrtho),
      m_pProperties(nullptr), m_pTileProperties(nullptr) {}

CCTMXTiledMap::~CCTMXTiledMap() = default;

// On a failed init the new map is released and null is returned; on success it is autoreleased, so
// a caller that keeps it must retain it.
CCTMXTiledMap* CCTMXTiledMap::create(const char* tmxFile) {
    auto* map = new CCTMXTiledMap();
    if (!map->initWithTMXFile(tmxFile)) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

CCTMXTiledMap* CCTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath) {
    auto* map = new CCTMXTiledMap();
    if (!map->initWithXML(tmxString, resourcePath)) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool CCTMXTiledMap::initWithTMXFile(const char* tmxFile) {
    // Content size starts at zero because buildWithMapInfo only ever grows it to the largest
    // layer.
    setContentSize(CCSizeZero);
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithTMXFile(tmxFile);
    if (!mapInfo) {
        CCLog("CCTMXTiledMap: cannot read map %s", tmxFile ? tmxFile : "(null)");
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

bool CCTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath) {
    setContentSize(CCSizeZero);
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithXML(tmxString, resourcePath);
    if (!mapInfo) {
        CCLog("CCTMXTiledMap: cannot read the map document");
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

void CCTMXTiledMap::setObjectGroups(CCArray* groups) {
    m_pObjectGroups.keep(groups, CCTMXObjectGroup::arrayKind(), "CCTMXTiledMap::setObjectGroups");
}

void CCTMXTiledMap::setProperties(CCDictionary* properties) { m_pProperties = properties; }

CCTMXTilesetInfo* CCTMXTiledMap::tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) {
    CCArray* tilesets = mapInfo->getTilesets();
    if (!tilesets || !layerInfo->m_pTiles)
        return nullptr;
    const unsigned int width = static_cast<unsigned int>(layerInfo->m_tLayerSize.width);
    const unsigned int height = static_cast<unsigned int>(layerInfo->m_tLayerSize.height);
    // Counts down from the last tileset and returns the first one whose first GID is at or below
    // some non-zero tile of the layer; tiles are read row by row at x + y * width, with the flip
    // bits masked off. Example: with tilesets starting at 1 and 65, a layer holding GIDs 3 and 70
    // matches the second through 70, while a layer holding only 3 to 10 falls back to the first.
    for (unsigned int i = tilesets->count(); i-- > 0;) {
        auto* tileset = dynamic_cast<CCTMXTilesetInfo*>(tilesets->objectAtIndex(i));
        if (!tileset)
            continue;
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x) {
                const unsigned int gid = layerInfo->m_pTiles[x + y * width] & kCCFlippedMask;
                if (gid != 0 && gid >= tileset->m_uFirstGid)
                    return tileset;
            }
    }
    return nullptr;
}

CCTMXLayer* CCTMXTiledMap::parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) {
    if (!layerInfo->m_pTiles) {
        CCLog("CCTMXTiledMap: layer \"%s\" has no tile data; left out", layerInfo->m_sName.c_str());
        return nullptr;
    }
    CCTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    if (!tileset) {
        CCLog("CCTMXTiledMap: layer \"%s\" uses no tileset; left out", layerInfo->m_sName.c_str());
        return nullptr;
    }
    CCTMXLayer* layer = CCTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer)
        return nullptr;
    // The layer's tiles are set up only after create has succeeded.
    layer->setupTiles();
    return layer;
}

void CCTMXTiledMap::buildWithMapInfo(CCTMXMapInfo* mapInfo) {
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    m_pTileProperties = mapInfo->getTileProperties();

    CCArray* layers = mapInfo->getLayers();
    if (!layers)
        return;
    // index counts only the layers actually added, so z-order and tag stay 0, 1, 2 … with no gaps
    // when a layer is hidden or cannot be built.
    int index = 0;
    CCObject* item = nullptr;
    CCARRAY_FOREACH(layers, item) {
        auto* layerInfo = dynamic_cast<CCTMXLayerInfo*>(item);
        if (!layerInfo || !layerInfo->m_bVisible)
            continue;
        CCTMXLayer* layer = parseLayer(layerInfo, mapInfo);
        if (!layer)
            continue;
        CCNode::addChild(layer, index, index);
        const CCSize mine = getContentSize();
        const CCSize theirs = layer->getContentSize();
        // Content size grows to the widest and tallest layer seen so far: layers of 320 x 240 and
        // 640 x 160 give 640 x 240.
        setContentSize(CCSize(std::max(mine.width, theirs.width), std::max(mine.height, theirs.height)));
        ++index;
    }
}

CCTMXLayer* CCTMXTiledMap::layerNamed(const char* layerName) {
    // Searches the node's children, so only layers that were built and added are found, in child
    // order.
    if (!layerName || !m_pChildren)
        return nullptr;
    CCObject* item = nullptr;
    CCARRAY_FOREACH(m_pChildren, item) {
        auto* layer = dynamic_cast<CCTMXLayer*>(item);
        if (layer && std::strcmp(layer->getLayerName(), layerName) == 0)
            return layer;
    }
    return nullptr;
}

CCTMXObjectGroup* CCTMXTiledMap::objectGroupNamed(const char* groupName) {
    if (!groupName || !m_pObjectGroups)
        return nullptr;
    CCObject* item = nullptr;
    CCARRAY_FOREACH(m_pObjectGroups, item) {
        auto* group = dynamic_cast<CCTMXObjectGroup*>(item);
        if (group && std::strcmp(group->getGroupName(), groupName) == 0)
            return group;
    }
    return nullptr;
}

CCString* CCTMXTiledMap::propertyNamed(const char* propertyName) {
    if (!propertyName || !m_pProperties)
        return nullptr;
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

// The GID is used as the key just as given, with no flip bits masked here; an entry that is not a
// dictionary gives null.
CCDictionary* CCTMXTiledMap::propertiesForGID(int gid) {
    if (!m_pTileProperties)
        return nullptr;
    return dynamic_cast<CCDictionary*>(m_pTileProperties->objectForKey(static_cast<intptr_t>(gid)));
}

}  // namespace tessera
