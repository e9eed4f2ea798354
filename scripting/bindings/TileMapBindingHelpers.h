#pragma once

// What the tile-map bindings do in place of an engine call that a script cannot make safely.

namespace tessera {

class CCTMXLayer;
class CCTMXMapInfo;

// A script has one number, not an array the layer could own: the number is read and given back, and the
// layer keeps its tiles.
unsigned int tmxLayerSetTilesFromScript(CCTMXLayer* layer, unsigned int tiles);
void* tmxLayerGetTilesFromScript(CCTMXLayer* layer);

// One start-element event by hand: the attribute text becomes one attribute name with an empty value.
// Returns the text.
const char* tmxMapInfoStartElementFromScript(CCTMXMapInfo* info, void* ctx, const char* name,
                                             const char* atts);
// The length is held to the text given (a negative length appends nothing).
void tmxMapInfoTextHandlerFromScript(CCTMXMapInfo* info, void* ctx, const char* text, int length);

}  // namespace tessera
