/*
 * Keeps an ordered list of layers and makes at most one of them a child at a time, remembered by
 * index. Positions are never removed: a released layer's slot gets a shared placeholder, so the
 * other layers keep their indexes and getLayerAt reports the slot as empty. The filling inits show
 * position 0; the empty create leaves the list unmade until addLayer. appendKeptNodes exposes the
 * hidden layers too, so the node tree's cycle checks see them.
 */
#include "engine/CCLayerMultiplex.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"

namespace tessera {

namespace {
// Stands in an emptied position: the array holds no nulls, and this is never a layer.
CCObject* emptyPosition() {
    // Created once and never freed. It is shared by every multiplex, and getLayerAt compares
    // against it to report an emptied slot.
    static CCObject* placeholder = new CCObject();
    return placeholder;
}
}  // namespace

CCLayerMultiplex::~CCLayerMultiplex() = default;

CCLayerMultiplex* CCLayerMultiplex::create(CCLayer* layer, ...) {
    va_list args;
    // The argument list is started before init and ended after it, whether init succeeds or not.
    va_start(args, layer);
    auto* multiplex = new CCLayerMultiplex();
    const bool ok = multiplex->initWithLayers(layer, args);
    va_end(args);
    if (!ok) {
        delete multiplex;
        return nullptr;
    }
    multiplex->autorelease();
    return multiplex;
}

// The null argument ends the variadic list after the single layer.
CCLayerMultiplex* CCLayerMultiplex::createWithLayer(CCLayer* layer) { return create(layer, nullptr); }

CCLayerMultiplex* CCLayerMultiplex::create() {
    auto* multiplex = new CCLayerMultiplex();
    // Only the layer base is initialised: no list is made and nothing is shown until a layer is
    // added and switched to.
    if (!multiplex->CCLayer::init()) {
        delete multiplex;
        return nullptr;
    }
    multiplex->autorelease();
    return multiplex;
}

CCLayerMultiplex* CCLayerMultiplex::createWithArray(CCArray* arrayOfLayers) {
    auto* multiplex = new CCLayerMultiplex();
    if (!multiplex->initWithArray(arrayOfLayers)) {
        delete multiplex;
        return nullptr;
    }
    multiplex->autorelease();
    return multiplex;
}

bool CCLayerMultiplex::initWithLayers(CCLayer* layer, va_list params) {
    // A null first layer means an empty list, which the inits refuse.
    if (!layer) {
        CCLog("CCLayerMultiplex::initWithLayers: no layer given");
        return false;
    }
    if (!CCLayer::init())
        return false;
    m_pLayers = CCArray::createWithCapacity(5);
    m_pLayers->addObject(layer);
    // Reads layers until the first null argument. A caller that omits the terminator makes va_arg
    // read past the arguments given.
    while (CCLayer* next = va_arg(params, CCLayer*))
        m_pLayers->addObject(next);
    // Position 0 always holds the first layer here, so the show cannot hit an empty slot.
    showLayer(0);
    return true;
}

bool CCLayerMultiplex::initWithArray(CCArray* arrayOfLayers) {
    if (!arrayOfLayers || arrayOfLayers->count() == 0) {
        CCLog("CCLayerMultiplex::initWithArray: %s", arrayOfLayers ? "empty array" : "no array");
        return false;
    }
    CCObject* obj = nullptr;
    // Every element is checked before any state changes, so a rejected array leaves the multiplex
    // uninitialised and untouched.
    CCARRAY_FOREACH(arrayOfLayers, obj) {
        if (!dynamic_cast<CCLayer*>(obj)) {
            CCLog("CCLayerMultiplex::initWithArray: the array holds something that is not a layer");
            return false;
        }
    }
    if (!CCLayer::init())
        return false;
    m_pLayers = CCArray::createWithCapacity(arrayOfLayers->count());
    m_pLayers->addObjectsFromArray(arrayOfLayers);
    showLayer(0);
    return true;
}

unsigned int CCLayerMultiplex::getLayerCount() const { return m_pLayers ? m_pLayers->count() : 0; }

CCLayer* CCLayerMultiplex::getLayerAt(unsigned int n) const {
    if (n >= getLayerCount())
        return nullptr;
    // Read straight from the array's storage; the bounds were checked just above.
    CCObject* obj = m_pLayers->array->items[n];
    return obj == emptyPosition() ? nullptr : static_cast<CCLayer*>(obj);
}

void CCLayerMultiplex::addLayer(CCLayer* layer) {
    if (!layer) {
        CCLog("CCLayerMultiplex::addLayer: null layer ignored");
        return;
    }
    // Refuses a layer whose subtree already draws or keeps this multiplex, which would turn the
    // tree into a loop.
    if (refusesPart(layer, "CCLayerMultiplex::addLayer"))
        return;
    if (!m_pLayers) {
        m_pLayers = CCArray::createWithCapacity(5);
    }
    m_pLayers->addObject(layer);
}

// The operation name only labels the log line. An emptied slot fails the second check, since
// getLayerAt maps the placeholder to null.
bool CCLayerMultiplex::canSwitchTo(unsigned int n, const char* operation) const {
    if (n >= getLayerCount()) {
        CCLog("CCLayerMultiplex::%s: index %u out of range (%u layers)", operation, n, getLayerCount());
        return false;
    }
    if (!getLayerAt(n)) {
        CCLog("CCLayerMultiplex::%s: the layer at %u was released", operation, n);
        return false;
    }
    return true;
}

// Assumes the index was already validated: a null from getLayerAt would reach addChild, which logs
// and refuses it.
void CCLayerMultiplex::showLayer(unsigned int n) {
    m_nEnabledLayer = n;
    addChild(getLayerAt(n));
}

void CCLayerMultiplex::switchTo(unsigned int n) {
    if (!canSwitchTo(n, "switchTo"))
        return;
    // When nothing was shown yet (empty create followed by addLayer), the layer at the stored
    // index is not a child, and removeChild leaves it alone.
    if (CCLayer* shown = getLayerAt(m_nEnabledLayer))
        removeChild(shown, true);
    showLayer(n);
}

void CCLayerMultiplex::switchToAndReleaseMe(unsigned int n) {
    if (!canSwitchTo(n, "switchToAndReleaseMe"))
        return;
    // Emptying the shown slot and then showing it would show nothing, so this case is refused
    // before any change.
    if (n == m_nEnabledLayer) {
        CCLog(
            "CCLayerMultiplex::switchToAndReleaseMe: %u is the shown layer; it cannot be released and shown",
            n);
        return;
    }
    if (CCLayer* shown = getLayerAt(m_nEnabledLayer)) {
        // The layer is removed while the array still holds it, so it stays referenced through its
        // exit and cleanup calls; only then is its slot emptied.
        removeChild(shown, true);
        m_pLayers->replaceObjectAtIndex(m_nEnabledLayer, emptyPosition());
    }
    showLayer(n);
}

// Emptied slots are skipped, so only real layers are reported.
void CCLayerMultiplex::appendKeptNodes(std::vector<CCNode*>& kept) {
    for (unsigned int i = 0; i < getLayerCount(); ++i) {
        if (CCLayer* layer = getLayerAt(i))
            kept.push_back(layer);
    }
}

}  // namespace tessera
