#include "engine/tilemaps/CCTMXLayerInfo.h"

#include "engine/base/CCDictionary.h"

namespace tessera {

CCTMXLayerInfo::CCTMXLayerInfo() : m_tLayerSize(CCSizeZero), m_tOffset(CCPointZero), m_pProperties(new CCDictionary()) {}

CCTMXLayerInfo::~CCTMXLayerInfo() {
    CC_SAFE_RELEASE(m_pProperties);
    if (m_bOwnTiles) delete[] m_pTiles;
}

void CCTMXLayerInfo::setProperties(CCDictionary* properties) {
    CC_SAFE_RETAIN(properties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

}  // namespace tessera
