#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace tessera {

// One tileset of a TMX map: the image that supplies tiles of one size, cut with a margin around them and
// spacing between them; its first GID numbers its first tile. imageSize is filled in by the layer that
// loads the image.
class CCTMXTilesetInfo : public CCObject {
public:
    CCTMXTilesetInfo();

    // The tile's rectangle in the image in pixels, y counted down from the top. Flag bits are ignored.
    // A zero rectangle when not one whole tile fits across the image (no columns).
    CCRect rectForGID(unsigned int gid);
    // Whole tiles across the image; 0 when not even one fits (or the sizes are not known yet).
    int columns() const;
    // Whole tiles in the image (columns x rows).
    unsigned int tileCount() const;

    std::string m_sName;
    unsigned int m_uFirstGid = 0;
    CCSize m_tTileSize;
    unsigned int m_uSpacing = 0;
    unsigned int m_uMargin = 0;
    std::string m_sSourceImage;
    CCSize m_tImageSize;
};

}  // namespace tessera
