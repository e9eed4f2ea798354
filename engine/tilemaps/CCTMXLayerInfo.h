#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/CCObject.h"

namespace tessera {

class CCDictionary;

// One tile layer as read from a TMX document: its name, size in tiles, GIDs (width x height, row by row from
// the top, flip flags included), visibility, opacity, offset in tiles and properties.
class CCTMXLayerInfo : public CCObject {
public:
    CCTMXLayerInfo();
    // Frees m_pTiles when m_bOwnTiles is set.
    ~CCTMXLayerInfo() override;

    virtual CCDictionary* getProperties() { return m_pProperties; }
    // Retains the new dictionary, releases the old; null clears.
    virtual void setProperties(CCDictionary* properties);

    std::string m_sName;
    CCSize m_tLayerSize;
    // new[] array of width x height GIDs, or null when the data could not be read.
    unsigned int* m_pTiles = nullptr;
    bool m_bVisible = true;
    unsigned char m_cOpacity = 255;
    bool m_bOwnTiles = true;
    CCPoint m_tOffset;

protected:
    CCRefPtr<CCDictionary> m_pProperties;
};

}  // namespace tessera
