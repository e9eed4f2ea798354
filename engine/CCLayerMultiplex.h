#pragma once

#include <cstdarg>

#include "engine/CCLayer.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCArray;

// A layer that shows exactly one of several layers as its child. Indexes come from scripts: a bad index, an
// emptied position or a missing layer is refused with a log line and changes nothing.
class CCLayerMultiplex : public CCLayer {
public:
    CCLayerMultiplex() = default;
    ~CCLayerMultiplex() override;

    // A null-terminated list of layers; the first is shown. Null when the list is empty. Autoreleased.
    static CCLayerMultiplex* create(CCLayer* layer, ...);
    static CCLayerMultiplex* createWithLayer(CCLayer* layer);
    // No layers yet; addLayer fills the list.
    static CCLayerMultiplex* create();
    // Null when the array holds no layer or something other than layers.
    static CCLayerMultiplex* createWithArray(CCArray* arrayOfLayers);

    bool initWithLayers(CCLayer* layer, va_list params);
    bool initWithArray(CCArray* arrayOfLayers);

    // Appends (retained) without showing it. The multiplex itself or a layer that draws or keeps it is
    // refused with a log line.
    void addLayer(CCLayer* layer);
    // Every layer, shown or not.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;
    // Hides the shown layer (removed with cleanup) and shows layer n.
    void switchTo(unsigned int n);
    // As switchTo, and gives up the layer that was shown: its position stays, empty; it cannot be shown
    // again.
    void switchToAndReleaseMe(unsigned int n);

private:
    // Number of positions, emptied ones included.
    unsigned int getLayerCount() const;
    // The layer at n, or null for a bad index or an emptied position.
    CCLayer* getLayerAt(unsigned int n) const;
    bool canSwitchTo(unsigned int n, const char* operation) const;
    void showLayer(unsigned int n);

    unsigned int m_nEnabledLayer = 0;
    CCRefPtr<CCArray> m_pLayers;
};

}  // namespace tessera
