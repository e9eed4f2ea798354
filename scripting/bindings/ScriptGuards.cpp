/*
 * Guards the engine calls a script may make through the bindings. Each FromScript wrapper checks
 * its arguments against the live state of the atlas, batch node, array or sprite it acts on. If
 * they would go out of range or break ownership, refuse raises a Lua error; otherwise the call
 * goes on to the engine. The bool predicates only check and take no Lua state: they answer whether
 * an index, size or pairing is acceptable. The KeptByRemoval helpers name the object a
 * non-releasing removal leaves alive. Because refuse never returns, every check has to come before
 * the engine call it protects.
 */
#include "scripting/bindings/ScriptGuards.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/CCNotificationCenter.h"
#include "engine/base/CCArray.h"
#include "engine/particles/CCParticleBatchNode.h"
#include "engine/particles/CCParticleSystem.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCAnimationFrame.h"
#include "engine/render/CCAtlasNode.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/grids/CCActionTiledGrid.h"
#include "engine/grids/CCGridBase.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/ui/CCMenuItem.h"
#include "engine/ui/CCMenuItemToggle.h"
#include "platform/CCApplication.h"
#include "scripting/tolua_fix.h"

namespace tessera {

namespace {

// luaL_error knows only a few conversions; the messages here use the whole printf set.
[[noreturn]] void refuse(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The message is formatted into a fixed 256-byte buffer, so vsnprintf truncates longer text. It is
// then passed as a %s argument, so a percent sign left in it is not read again as a conversion.
void refuse(lua_State* L, const char* format, ...) {
    char message[256];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    luaL_error(L, "%s", message);
    std::abort();  // luaL_error does not return
}

}  // namespace

// Only nil gets through. The engine is then asked to release with a null pointer, so the script
// never names a buffer for the texture to free.
void textureReleaseDataFromScript(CCTexture2D* texture, lua_State* L, void* data) {
    if (data)
        refuse(L, "releaseData: a script cannot free memory; only nil is accepted");
    texture->releaseData(nullptr);
}

namespace {

// Sprites from a node down, each of which a rebuild numbers with one atlas index.
unsigned int spritesIn(CCNode* node) {
    // Counts the node itself plus every descendant, recursively. A sprite with two children that
    // each have one child gives 1 + (1+1) + (1+1) = 5.
    unsigned int count = 1;
    if (CCArray* children = node->getChildren())
        for (unsigned int i = 0; i < children->count(); ++i)
            count += spritesIn(static_cast<CCNode*>(children->objectAtIndex(i)));
    return count;
}

// Tests start + amount <= limit without forming the sum, so an unsigned wrap cannot slip through.
// Start 10, amount 4294967290 and limit 100 is refused, because 90 < amount, although the sum
// would wrap to 4. Because start <= limit is tested first, limit - start cannot underflow.
bool fits(unsigned int start, unsigned int amount, unsigned int limit) {
    return start <= limit && amount <= limit - start;
}

}  // namespace

// Passing the atlas's own array is accepted and changes nothing, since no setter is called after
// the check. Nil or any other pointer is a Lua error.
void atlasSetQuadsFromScript(CCTextureAtlas* atlas, lua_State* L, ccV3F_C4B_T2F_Quad* quads) {
    // The atlas reads capacity quads from its array and frees it with free(): only its own array will do.
    if (!quads || quads != atlas->getQuads())
        refuse(L, "setQuads: an atlas takes back only its own quad array");
}

// A script gets a copy of the first quad only, not the array pointer. When the atlas has no array
// or a capacity of 0, it gets a zeroed quad.
ccV3F_C4B_T2F_Quad atlasGetQuadsFromScript(CCTextureAtlas* atlas) {
    ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    ccV3F_C4B_T2F_Quad first{};
    if (quads && atlas->getCapacity() > 0)
        first = quads[0];
    return first;
}

// The index is bounded by capacity, not by the quads in use, so a slot beyond the current total
// may be updated.
void atlasUpdateQuadFromScript(CCTextureAtlas* atlas, lua_State* L, ccV3F_C4B_T2F_Quad* quad,
                               unsigned int index) {
    if (!quad)
        refuse(L, "updateQuad: no quad given");
    if (index >= atlas->getCapacity())
        refuse(L, "updateQuad: index %u is past the capacity %u", index, atlas->getCapacity());
    atlas->updateQuad(quad, index);
}

// A full atlas is refused before the index is looked at. The index may equal the total, which
// appends: with 3 quads in a capacity of 5, indexes 0 to 3 are accepted.
void atlasInsertQuadFromScript(CCTextureAtlas* atlas, lua_State* L, ccV3F_C4B_T2F_Quad* quad,
                               unsigned int index) {
    if (!quad)
        refuse(L, "insertQuad: no quad given");
    if (atlas->getTotalQuads() >= atlas->getCapacity())
        refuse(L, "insertQuad: the atlas is full (%u quads)", atlas->getCapacity());
    if (index > atlas->getTotalQuads())
        refuse(L, "insertQuad: index %u is past the %u quads", index, atlas->getTotalQuads());
    atlas->insertQuad(quad, index);
}

// Both indexes must name quads already in use, so an atlas holding no quads refuses every call.
void atlasInsertQuadFromIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int fromIndex,
                                        unsigned int newIndex) {
    unsigned int total = atlas->getTotalQuads();
    if (fromIndex >= total || newIndex >= total)
        refuse(L, "insertQuadFromIndex: indexes %u and %u must be below the %u quads", fromIndex, newIndex,
               total);
    atlas->insertQuadFromIndex(fromIndex, newIndex);
}

void atlasRemoveQuadAtIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int index) {
    if (index >= atlas->getTotalQuads())
        refuse(L, "removeQuadAtIndex: index %u is past the %u quads", index, atlas->getTotalQuads());
    atlas->removeQuadAtIndex(index);
}

// Starts at quad 0 by going through the four-argument overload, so the same capacity check
// applies.
void atlasDrawNumberOfQuadsFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int n) {
    atlasDrawNumberOfQuadsFromScript(atlas, L, n, 0);
}

// Checks against capacity, not quads in use. Start 8 with n 4 on a capacity of 10 is refused,
// since 4 > 10 - 8.
void atlasDrawNumberOfQuadsFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int n,
                                      unsigned int start) {
    if (!fits(start, n, atlas->getCapacity()))
        refuse(L, "drawNumberOfQuads: quads %u to %u are past the capacity %u", start, start + n,
               atlas->getCapacity());
    atlas->drawNumberOfQuads(n, start);
}

// The range starts at the current total. With a total of 7 and a capacity of 10, amounts up to 3
// are accepted.
void atlasIncreaseTotalQuadsWithFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int amount) {
    if (!fits(atlas->getTotalQuads(), amount, atlas->getCapacity()))
        refuse(L, "increaseTotalQuadsWith: %u more quads do not fit the capacity %u", amount,
               atlas->getCapacity());
    atlas->increaseTotalQuadsWith(amount);
}

// Both the source range and the destination range of amount quads must lie inside capacity.
void atlasMoveQuadsFromIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int oldIndex,
                                       unsigned int amount, unsigned int newIndex) {
    unsigned int capacity = atlas->getCapacity();
    if (!fits(oldIndex, amount, capacity) || !fits(newIndex, amount, capacity))
        refuse(L, "moveQuadsFromIndex: the %u quads do not stay within the capacity %u", amount, capacity);
    atlas->moveQuadsFromIndex(oldIndex, amount, newIndex);
}

// This overload moves every quad from index up to the total, so total - index quads must fit at
// newIndex. Index > total is refused first, so the subtraction cannot wrap. With a total of 6,
// index 2 and capacity 8, newIndex may be at most 4.
void atlasMoveQuadsFromIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int index,
                                       unsigned int newIndex) {
    unsigned int total = atlas->getTotalQuads();
    if (index > total || !fits(newIndex, total - index, atlas->getCapacity()))
        refuse(L, "moveQuadsFromIndex: quads from %u moved to %u do not fit the capacity %u", index, newIndex,
               atlas->getCapacity());
    atlas->moveQuadsFromIndex(index, newIndex);
}

// The filled range is bounded by capacity, not by the quads in use.
void atlasFillWithEmptyQuadsFromIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int index,
                                                unsigned int amount) {
    if (!fits(index, amount, atlas->getCapacity()))
        refuse(L, "fillWithEmptyQuadsFromIndex: quads %u to %u are past the capacity %u", index,
               index + amount, atlas->getCapacity());
    atlas->fillWithEmptyQuadsFromIndex(index, amount);
}

// Without an atlas the index is stored unchecked. With one, it must be below its capacity.
void spriteSetAtlasIndexFromScript(CCSprite* sprite, lua_State* L, unsigned int atlasIndex) {
    CCTextureAtlas* atlas = sprite->getTextureAtlas();
    if (atlas && atlasIndex >= atlas->getCapacity())
        refuse(L, "setAtlasIndex: index %u is past the atlas capacity %u", atlasIndex, atlas->getCapacity());
    sprite->setAtlasIndex(atlasIndex);
}

void spriteSetTextureAtlasFromScript(CCSprite* sprite, lua_State* L, CCTextureAtlas* atlas) {
    CCSpriteBatchNode* batch = sprite->getBatchNode();
    CCTextureAtlas* own = batch ? batch->getTextureAtlas() : nullptr;
    // The sprite does not retain its atlas: any other would dangle or miss the batch node's draw.
    if (atlas != own)
        refuse(L, "setTextureAtlas: a sprite takes only its batch node's atlas (nil without one)");
    sprite->setTextureAtlas(atlas);
}

// The atlas must have one quad for each descendant sprite. After the batch node takes it, each
// descendant is pointed at the same atlas, so none keeps drawing into the old one.
void batchNodeSetTextureAtlasFromScript(CCSpriteBatchNode* batch, lua_State* L, CCTextureAtlas* atlas) {
    CCArray* sprites = batch->getDescendants();
    unsigned int count = sprites ? sprites->count() : 0;
    if (!atlas)
        refuse(L, "setTextureAtlas: a batch node needs an atlas");
    if (atlas->getCapacity() < count)
        refuse(L, "setTextureAtlas: an atlas of %u quads cannot hold the batch node's %u sprites",
               atlas->getCapacity(), count);
    batch->setTextureAtlas(atlas);
    for (unsigned int i = 0; i < count; ++i)
        static_cast<CCSprite*>(sprites->objectAtIndex(i))->setTextureAtlas(atlas);
}

namespace {

// Nil is refused, and so is a sprite drawn by another batch node or by none.
void requireOwnSprite(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite, const char* method) {
    if (!sprite || sprite->getBatchNode() != batch)
        refuse(L, "%s: the sprite is not one of this batch node's", method);
}

// The sprite must not be drawn by any batch node, this one included, so it cannot be added twice.
void requireFreeSprite(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite, const char* method) {
    if (!sprite)
        refuse(L, "%s: no sprite given", method);
    if (sprite->getBatchNode())
        refuse(L, "%s: the sprite already draws in a batch node", method);
}

}  // namespace

void batchNodeInsertChildFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite,
                                    unsigned int index) {
    requireFreeSprite(batch, L, sprite, "insertChild");
    batch->insertChild(sprite, index);
}

void batchNodeAppendChildFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite) {
    requireFreeSprite(batch, L, sprite, "appendChild");
    batch->appendChild(sprite);
}

void batchNodeRemoveSpriteFromAtlasFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite) {
    requireOwnSprite(batch, L, sprite, "removeSpriteFromAtlas");
    batch->removeSpriteFromAtlas(sprite);
}

// A rebuild numbers the parent and each of its descendants, so index plus that count must fit in
// the capacity. A parent with two childless children starting at index 8 on a capacity of 10 is
// refused, since 3 > 2. A batch node with no atlas is refused too.
unsigned int batchNodeRebuildIndexInOrderFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* parent,
                                                    unsigned int index) {
    requireOwnSprite(batch, L, parent, "rebuildIndexInOrder");
    CCTextureAtlas* atlas = batch->getTextureAtlas();
    if (!atlas || !fits(index, spritesIn(parent), atlas->getCapacity()))
        refuse(L, "rebuildIndexInOrder: numbering from %u runs past the atlas", index);
    return batch->rebuildIndexInOrder(parent, index);
}

unsigned int batchNodeHighestAtlasIndexInChildFromScript(CCSpriteBatchNode* batch, lua_State* L,
                                                         CCSprite* sprite) {
    requireOwnSprite(batch, L, sprite, "highestAtlasIndexInChild");
    return batch->highestAtlasIndexInChild(sprite);
}

unsigned int batchNodeLowestAtlasIndexInChildFromScript(CCSpriteBatchNode* batch, lua_State* L,
                                                        CCSprite* sprite) {
    requireOwnSprite(batch, L, sprite, "lowestAtlasIndexInChild");
    return batch->lowestAtlasIndexInChild(sprite);
}

unsigned int batchNodeAtlasIndexForChildFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite,
                                                   int z) {
    requireOwnSprite(batch, L, sprite, "atlasIndexForChild");
    return batch->atlasIndexForChild(sprite, z);
}

// The new atlas must hold at least as many quads as the node currently draws.
void atlasNodeSetTextureAtlasFromScript(CCAtlasNode* node, lua_State* L, CCTextureAtlas* atlas) {
    if (!atlas)
        refuse(L, "setTextureAtlas: an atlas node needs an atlas");
    if (atlas->getCapacity() < node->getQuadsToDraw())
        refuse(L, "setTextureAtlas: an atlas of %u quads cannot hold the node's %u quads to draw",
               atlas->getCapacity(), node->getQuadsToDraw());
    node->setTextureAtlas(atlas);
}

// With no atlas the capacity counts as 0, so only 0 quads to draw is accepted.
void atlasNodeSetQuadsToDrawFromScript(CCAtlasNode* node, lua_State* L, unsigned int quadsToDraw) {
    CCTextureAtlas* atlas = node->getTextureAtlas();
    unsigned int capacity = atlas ? atlas->getCapacity() : 0;
    if (quadsToDraw > capacity)
        refuse(L, "setQuadsToDraw: %u quads are past the atlas capacity %u", quadsToDraw, capacity);
    node->setQuadsToDraw(quadsToDraw);
}

// Every entry must pass a dynamic_cast to CCAnimationFrame. A nil array is handed on unchecked.
void animationSetFramesFromScript(CCAnimation* animation, lua_State* L, CCArray* frames) {
    for (unsigned int i = 0; frames && i < frames->count(); ++i)
        if (!dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i)))
            refuse(L, "setFrames: entry %u is not a CCAnimationFrame", i);
    animation->setFrames(frames);
}

namespace {

// Nil objects skip the check. Any other object must be one the array's takes accepts.
void requireKind(CCArray* array, lua_State* L, CCObject* object, const char* method) {
    if (object && !array->takes(object))
        refuse(L, "%s: the array keeps %s objects only", method, array->getElementKind()->name);
}

}  // namespace

void arrayAddObjectFromScript(CCArray* array, lua_State* L, CCObject* object) {
    requireKind(array, L, object, "addObject");
    array->addObject(object);
}

// Entries are checked only when the array has an element kind, so an array without a kind takes
// the other array whole.
void arrayAddObjectsFromArrayFromScript(CCArray* array, lua_State* L, CCArray* otherArray) {
    for (unsigned int i = 0; array->getElementKind() && otherArray && i < otherArray->count(); ++i)
        requireKind(array, L, otherArray->objectAtIndex(i), "addObjectsFromArray");
    array->addObjectsFromArray(otherArray);
}

void arrayInsertObjectFromScript(CCArray* array, lua_State* L, CCObject* object, unsigned int index) {
    requireKind(array, L, object, "insertObject");
    array->insertObject(object, index);
}

void arrayReplaceObjectAtIndexFromScript(CCArray* array, lua_State* L, unsigned int index, CCObject* object,
                                         bool releaseObject) {
    requireKind(array, L, object, "replaceObjectAtIndex");
    array->replaceObjectAtIndex(index, object, releaseObject);
}

bool arrayChangeableByScript(CCArray* array) { return !array->isKeptByEngine(); }

bool isScriptSize(unsigned int size) { return size <= kMostScriptSize; }

// A null batch always passes. Otherwise the sprite must already be one of that batch's
// descendants.
bool spriteMayTakeBatchNode(CCSprite* sprite, CCSpriteBatchNode* batch) {
    if (!batch)
        return true;
    CCArray* sprites = batch->getDescendants();
    return sprites && sprites->containsObject(sprite);
}

// Only full userdata qualify, and a negative length is refused. Otherwise lua_objlen, the
// userdata's byte size, must be at least length.
bool scriptDataHolds(lua_State* L, int index, int length) {
    if (lua_type(L, index) != LUA_TUSERDATA)
        return false;
    return length >= 0 && lua_objlen(L, index) >= static_cast<size_t>(length);
}

bool scriptGivesUpReference(CCObject* object) { return toluafix_take_script_reference(object->m_uID); }

bool isDrawableGridSize(const CCSize& gridSize, bool tiled) {
    const double w = gridSize.width, h = gridSize.height;
    if (!(w >= 1 && h >= 1))
        return true;
    if (!std::isfinite(w) || !std::isfinite(h))
        return false;
    return CCGridBase::isValidGridSize(
        CCSize(static_cast<float>(std::floor(w)), static_cast<float>(std::floor(h))), tiled);
}

// A line of count cells is checked as a tiled 1-by-count grid, and 0 always passes.
bool isDrawableGridLine(unsigned int count) {
    return count == 0 || CCGridBase::isValidGridSize(CCSize(1, static_cast<float>(count)), true);
}

// Names the object that stays alive after a removal that does not release it. It is the object
// itself when it is in the array and releaseObj is false; otherwise it is null.
CCObject* arrayObjectKeptByRemoval(CCArray* array, CCObject* object, bool releaseObj) {
    if (releaseObj || !array || !object || !array->containsObject(object))
        return nullptr;
    return object;
}

// The same rule by index: releasing, or an index out of range, gives null.
CCObject* arrayEntryKeptByRemoval(CCArray* array, unsigned int index, bool releaseObj) {
    if (releaseObj || !array || index >= array->count())
        return nullptr;
    return array->objectAtIndex(index);
}

// Releasing, or an empty array, gives null.
CCObject* arrayLastKeptByRemoval(CCArray* array, bool releaseObj) {
    if (releaseObj || !array || array->count() == 0)
        return nullptr;
    return array->lastObject();
}

// The low four bits hold the horizontal part and the rest the vertical part, and each must be 1 to
// 3. 0x21 (horizontal 1, vertical 2) passes; 0x30 fails. A negative value shifts to a negative
// vertical part and fails.
bool isImageTextAlign(int value) {
    const int horizontal = value & 0x0F, vertical = value >> 4;
    return horizontal >= 1 && horizontal <= 3 && vertical >= 1 && vertical <= 3;
}

bool isArrayIndex(CCArray* array, unsigned int index) { return index < array->count(); }

// Insert positions include one past the end: a count of 3 allows 0 to 3.
bool isArrayInsertIndex(CCArray* array, unsigned int index) { return index <= array->count(); }

bool areArrayIndexes(CCArray* array, unsigned int first, unsigned int second) {
    return first < array->count() && second < array->count();
}

// A node without a children array has no valid child index.
bool isChildIndex(CCNode* node, unsigned int index) {
    return node->getChildren() && index < node->getChildren()->count();
}

// A batch node counts as uninitialised while it has no atlas.
bool isUninitialisedBatchNode(CCSpriteBatchNode* batch) { return !batch->getTextureAtlas(); }

bool isSubItemIndex(CCMenuItemToggle* toggle, unsigned int index) {
    return toggle->getSubItems() && index < toggle->getSubItems()->count();
}

// Insert positions run up to the total quads, inclusive, while isParticleIndex is bounded by
// capacity. Both read the batch's atlas directly, so the batch node passed must have one.
bool isParticleInsertIndex(CCParticleBatchNode* batch, unsigned int index) {
    return index <= batch->getTextureAtlas()->getTotalQuads();
}

bool isParticleIndex(CCParticleBatchNode* batch, unsigned int index) {
    return index < batch->getTextureAtlas()->getCapacity();
}

// A system may be given only nil or the node that is already its parent.
bool particleSystemMayTakeBatchNode(CCParticleSystem* system, CCParticleBatchNode* batch) {
    return !batch || static_cast<CCNode*>(batch) == system->getParent();
}

// Inside a batch node the particle count may not change, though the current total is still
// accepted.
bool particleSystemMayResize(CCParticleSystem* system, unsigned int particles) {
    return !system->getBatchNode() || particles == system->getTotalParticles();
}

// This and the next check are true only when the object is not the engine's shared instance.
bool isNotSharedApplication(CCApplication* application) {
    return application != CCApplication::sharedApplication();
}

bool isNotSharedNotificationCenter(CCNotificationCenter* center) {
    return center != CCNotificationCenter::sharedNotificationCenter();
}

bool isOtherThan(CCObject* toggle, CCObject* item) { return item != toggle; }

// Accepts a count of zero or one.
bool isOneRecordCount(unsigned int count) { return count <= 1; }

// A nil array fails. Every entry must be a CCMenuItem other than the toggle itself, so a toggle
// cannot list itself among its items.
bool onlyMenuItemsFor(CCObject* toggle, CCArray* items) {
    if (!items)
        return false;
    for (unsigned int i = 0; i < items->count(); ++i) {
        CCObject* item = items->objectAtIndex(i);
        if (item == toggle || !dynamic_cast<CCMenuItem*>(item))
            return false;
    }
    return true;
}

// Shuffles one local value. A positive count becomes 1 and zero or a negative count becomes 0, so
// the engine is never told to read past that single value. The value is returned after the
// shuffle.
unsigned int shuffleTilesShuffleFromScript(CCShuffleTiles* effect, unsigned int value, int count) {
    effect->shuffle(&value, count > 0 ? 1u : 0u);
    return value;
}

// The same single-value shuffle for the turn-off effect.
unsigned int turnOffTilesShuffleFromScript(CCTurnOffTiles* effect, unsigned int value, int count) {
    effect->shuffle(&value, count > 0 ? 1u : 0u);
    return value;
}

}  // namespace tessera
