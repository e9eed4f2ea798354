/*
 * Stands in for tile-map engine calls that take raw arrays: setting tiles echoes the number back,
 * getting passes through, and start-element and text events are built from a script's string.
 */
#include "scripting/bindings/TileMapBindingHelpers.h"

#include <cstring>

#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXMapInfo.h"

namespace tessera {

unsigned int tmxLayerSetTilesFromScript(CCTMXLayer*, unsigned int tiles) { return tiles; }

void* tmxLayerGetTilesFromScript(CCTMXLayer* layer) { return layer->getTiles(); }

const char* tmxMapInfoStartElementFromScript(CCTMXMapInfo* info, void* ctx, const char* name,
                                             const char* atts) {
    const char* list[] = {atts, "", nullptr};
    info->startElement(ctx, name, list);
    return atts;
}

void tmxMapInfoTextHandlerFromScript(CCTMXMapInfo* info, void* ctx, const char* text, int length) {
    const size_t available = std::strlen(text);
    if (length <= 0)
        return;
    // For a length of 10 and a 4-character text, 4 is passed, so the handler never reads past the
    // terminator.
    info->textHandler(ctx, text,
                      static_cast<size_t>(length) > available ? static_cast<int>(available) : length);
}

}  // namespace tessera
