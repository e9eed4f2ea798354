#pragma once

#include <memory>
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
    // Frees m_pTiles unless m_bOwnTiles was cleared (someone else then frees them).
    ~CCTMXLayerInfo() override;

    virtual CCDictionary* getProperties() { return m_pProperties; }
    // Retains the new dictionary, releases the old; null clears.
    virtual void setProperties(CCDictionary* properties);

    std::string m_sName;
    CCSize m_tLayerSize;
    // width x height GIDs, or null when the data could not be read.
    std::unique_ptr<unsigned int[]> m_pTiles;
    bool m_bVisible = true;
    unsigned char m_cOpacity = 255;
    bool m_bOwnTiles = true;
    CCPoint m_tOffset;

protected:
    CCRefPtr<CCDictionary> m_pProperties;
};

}  // namespace tessera
