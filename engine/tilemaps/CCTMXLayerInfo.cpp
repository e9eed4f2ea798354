/*
 * Creates each layer record with a fresh property dictionary; on destruction the GID array is let
 * go unfreed when m_bOwnTiles is false.
 */
#include "engine/tilemaps/CCTMXLayerInfo.h"

#include "engine/base/CCDictionary.h"

namespace tessera {

CCTMXLayerInfo::CCTMXLayerInfo() : m_tLayerSize(CCSizeZero), m_tOffset(CCPointZero) {
    m_pProperties.adopt(new CCDictionary());
}

CCTMXLayerInfo::~CCTMXLayerInfo() {
    if (!m_bOwnTiles)
        (void)m_pTiles.release();
}

void CCTMXLayerInfo::setProperties(CCDictionary* properties) { m_pProperties = properties; }

}  // namespace tessera
