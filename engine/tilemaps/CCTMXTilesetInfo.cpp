/*
 * Works out a tileset image's grid of whole tiles, margin and spacing included, and a tile's pixel
 * rectangle from its GID.
 */
#include "engine/tilemaps/CCTMXTilesetInfo.h"

#include <cmath>

#include "engine/tilemaps/CCTMXMapInfo.h"

namespace tessera {

namespace {

// Whole steps of `step` in `length`, 0 for anything that is not a positive, finite count.
int wholeSteps(float length, float step) {
    if (!(step > 0.0f) || !(length > 0.0f))
        return 0;
    // Quotients that overflow give 0, keeping the cast in range.
    const float steps = length / step;
    return std::isfinite(steps) && steps < 2147483647.0f ? static_cast<int>(steps) : 0;
}

}  // namespace

CCTMXTilesetInfo::CCTMXTilesetInfo() : m_tTileSize(CCSizeZero), m_tImageSize(CCSizeZero) {}

int CCTMXTilesetInfo::columns() const {
    const float spacing = static_cast<float>(m_uSpacing);
    // One spacing is added back because n tiles need only n - 1 gaps: a 100-pixel width with
    // margin 1, spacing 2 and 32-pixel tiles gives (100 - 2 + 2) / 34 = 2 columns.
    return wholeSteps(m_tImageSize.width - 2.0f * static_cast<float>(m_uMargin) + spacing,
                      m_tTileSize.width + spacing);
}

unsigned int CCTMXTilesetInfo::tileCount() const {
    const float spacing = static_cast<float>(m_uSpacing);
    const int rows = wholeSteps(m_tImageSize.height - 2.0f * static_cast<float>(m_uMargin) + spacing,
                                m_tTileSize.height + spacing);
    return static_cast<unsigned int>(columns()) * static_cast<unsigned int>(rows);
}

CCRect CCTMXTilesetInfo::rectForGID(unsigned int gid) {
    const int perRow = columns();
    if (perRow <= 0)
        return CCRectZero;
    // Ids count from the first GID and fill rows left to right: in the example above with first
    // GID 1, GID 5 is id 4, at x = 0 * 34 + 1 = 1 and y = 2 * 34 + 1 = 69.
    const unsigned int id = (gid & kCCFlippedMask) - m_uFirstGid;
    const float spacing = static_cast<float>(m_uSpacing);
    const float margin = static_cast<float>(m_uMargin);
    CCRect rect;
    rect.size = m_tTileSize;
    rect.origin.x =
        static_cast<float>(id % static_cast<unsigned int>(perRow)) * (m_tTileSize.width + spacing) + margin;
    rect.origin.y =
        static_cast<float>(id / static_cast<unsigned int>(perRow)) * (m_tTileSize.height + spacing) + margin;
    return rect;
}

}  // namespace tessera
