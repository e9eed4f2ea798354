#pragma once

// Every check that stands between scripts and the engine: a script's mistake becomes a Lua error instead of
// a write through a bad pointer. Two forms: the operations a package declares tolua_outside (each runs after
// tolua++'s argument checks, with the object, and names the numbers it refuses), and the predicates the hook
// table (tolua_hooks.lua) names by class and method, each with the message of the Lua error raised when it
// is false.
#include "engine/base/ccTypes.h"
#include "scripting/LuaHeaders.h"

namespace tessera {

class CCAnimation;
class CCApplication;
class CCMenuItemToggle;
class CCNode;
class CCNotificationCenter;
class CCParticleBatchNode;
class CCParticleSystem;
class CCShuffleTiles;
class CCTurnOffTiles;
class CCArray;
class CCAtlasNode;
class CCObject;
class CCTexture2D;
class CCTextureAtlas;
class CCSprite;
class CCSpriteBatchNode;

// Atlas operations with every index and count checked against the atlas's capacity and total.
void atlasSetQuadsFromScript(CCTextureAtlas* atlas, lua_State* L, ccV3F_C4B_T2F_Quad* quads);
// A copy of the first quad (zeros for an atlas without quads); the atlas is marked dirty as by getQuads.
ccV3F_C4B_T2F_Quad atlasGetQuadsFromScript(CCTextureAtlas* atlas);
void atlasUpdateQuadFromScript(CCTextureAtlas* atlas, lua_State* L, ccV3F_C4B_T2F_Quad* quad,
                               unsigned int index);
void atlasInsertQuadFromScript(CCTextureAtlas* atlas, lua_State* L, ccV3F_C4B_T2F_Quad* quad,
                               unsigned int index);
void atlasInsertQuadFromIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int fromIndex,
                                        unsigned int newIndex);
void atlasRemoveQuadAtIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int index);
void atlasDrawNumberOfQuadsFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int n);
void atlasDrawNumberOfQuadsFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int n,
                                      unsigned int start);
void atlasIncreaseTotalQuadsWithFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int amount);
void atlasMoveQuadsFromIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int oldIndex,
                                       unsigned int amount, unsigned int newIndex);
void atlasMoveQuadsFromIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int index,
                                       unsigned int newIndex);
void atlasFillWithEmptyQuadsFromIndexFromScript(CCTextureAtlas* atlas, lua_State* L, unsigned int index,
                                                unsigned int amount);

// A sprite's atlas index and atlas are its batch node's bookkeeping: an index past the atlas, or an atlas
// other than the batch node's own (none when the sprite draws on its own), is refused.
void spriteSetAtlasIndexFromScript(CCSprite* sprite, lua_State* L, unsigned int atlasIndex);
void spriteSetTextureAtlasFromScript(CCSprite* sprite, lua_State* L, CCTextureAtlas* atlas);

// A batch node's atlas must hold its sprites; its sprites are pointed at the new one.
void batchNodeSetTextureAtlasFromScript(CCSpriteBatchNode* batch, lua_State* L, CCTextureAtlas* atlas);
// Sprites given to the batch node's index operations must be its own (or, to add, no batch node's).
void batchNodeInsertChildFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite,
                                    unsigned int index);
void batchNodeAppendChildFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite);
void batchNodeRemoveSpriteFromAtlasFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite);
unsigned int batchNodeRebuildIndexInOrderFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* parent,
                                                    unsigned int index);
unsigned int batchNodeHighestAtlasIndexInChildFromScript(CCSpriteBatchNode* batch, lua_State* L,
                                                         CCSprite* sprite);
unsigned int batchNodeLowestAtlasIndexInChildFromScript(CCSpriteBatchNode* batch, lua_State* L,
                                                        CCSprite* sprite);
unsigned int batchNodeAtlasIndexForChildFromScript(CCSpriteBatchNode* batch, lua_State* L, CCSprite* sprite,
                                                   int z);

// An atlas node draws its count of quads from its atlas: it needs an atlas, and the count must fit the
// atlas's capacity.
void atlasNodeSetTextureAtlasFromScript(CCAtlasNode* node, lua_State* L, CCTextureAtlas* atlas);
void atlasNodeSetQuadsToDrawFromScript(CCAtlasNode* node, lua_State* L, unsigned int quadsToDraw);

// An array an engine owner typed takes only elements of its kind (CCArray::getElementKind).
void arrayAddObjectFromScript(CCArray* array, lua_State* L, CCObject* object);
void arrayAddObjectsFromArrayFromScript(CCArray* array, lua_State* L, CCArray* otherArray);
void arrayInsertObjectFromScript(CCArray* array, lua_State* L, CCObject* object, unsigned int index);
void arrayReplaceObjectAtIndexFromScript(CCArray* array, lua_State* L, unsigned int index, CCObject* object,
                                         bool releaseObject);

// An animation's frames are read as animation frames: an array holding anything else is refused (nil is
// taken: no frames).
void animationSetFramesFromScript(CCAnimation* animation, lua_State* L, CCArray* frames);

// Scripts have no block the engine handed them to free: anything but nil is refused.
void textureReleaseDataFromScript(CCTexture2D* texture, lua_State* L, void* data);

// The tile shuffles permute a one-element array holding the value: a count above 1 is taken as 1 so the
// shuffle never reaches past that element. Returns the element afterwards.
unsigned int shuffleTilesShuffleFromScript(CCShuffleTiles* effect, unsigned int value, int count);
unsigned int turnOffTilesShuffleFromScript(CCTurnOffTiles* effect, unsigned int value, int count);

// Predicates the hook table (tolua_hooks.lua) names: each refuses a call with its message when false.

// An argument that must not be nil (a missing object or text): refused like a failed argument check.
template <class T>
inline bool isGiven(const T* value) {
    return value != nullptr;
}
// Indexes into an array: of an entry, of a place to insert at (the count included), of two entries.
bool isArrayIndex(CCArray* array, unsigned int index);
bool isArrayInsertIndex(CCArray* array, unsigned int index);
bool areArrayIndexes(CCArray* array, unsigned int first, unsigned int second);
// Indexes of a node's child, of a toggle's sub-item.
bool isChildIndex(CCNode* node, unsigned int index);
// True for a batch node (a bitmap-font label) that has no atlas yet: initialising it again is refused.
bool isUninitialisedBatchNode(CCSpriteBatchNode* batch);
bool isSubItemIndex(CCMenuItemToggle* toggle, unsigned int index);
// A particle batch node's indexes: a place to insert a system at, a particle of its atlas.
bool isParticleInsertIndex(CCParticleBatchNode* batch, unsigned int index);
bool isParticleIndex(CCParticleBatchNode* batch, unsigned int index);
// A particle system's batch node is set by the batch node that holds it; scripts may only clear it or name
// that one. While batched, its size is its range of the batch node's atlas and does not change.
bool particleSystemMayTakeBatchNode(CCParticleSystem* system, CCParticleBatchNode* batch);
bool particleSystemMayResize(CCParticleSystem* system, unsigned int particles);
// The shared objects live as long as the program: a script may not delete them.
bool isNotSharedApplication(CCApplication* application);
bool isNotSharedNotificationCenter(CCNotificationCenter* center);
// A toggle takes sub-items that are menu items, other than itself.
bool isOtherThan(CCObject* toggle, CCObject* item);
bool onlyMenuItemsFor(CCObject* toggle, CCArray* items);
// A point list from a script is one record: a count beyond it would read past the record.
bool isOneRecordCount(unsigned int count);

// Arrays the engine keeps its bookkeeping in (children, a batch node's sprites, ...) are read-only to
// scripts.
bool arrayChangeableByScript(CCArray* array);
// Counts that size an allocation (capacities, segments): at most kMostScriptSize.
constexpr unsigned int kMostScriptSize = 1u << 20;
bool isScriptSize(unsigned int size);
// A sprite's batch node is set by the batch node that holds it; scripts may only clear it or name that one.
bool spriteMayTakeBatchNode(CCSprite* sprite, CCSpriteBatchNode* batch);
// Data read by the engine must be a full userdata (a Lua-owned block of known size) of at least length bytes:
// a light userdata is a raw address and is never read.
bool scriptDataHolds(lua_State* L, int index, int length);
// Gives up one of the references the script holds to the object (false when it holds none).
bool scriptGivesUpReference(CCObject* object);
// The object whose array reference a removal without release leaves with the caller: the first entry holding
// object, the entry at index, the last entry; null when the flag releases it or nothing is removed.
CCObject* arrayObjectKeptByRemoval(CCArray* array, CCObject* object, bool releaseObj);
CCObject* arrayEntryKeptByRemoval(CCArray* array, unsigned int index, bool releaseObj);
CCObject* arrayLastKeptByRemoval(CCArray* array, bool releaseObj);
// CCImage's text alignments: a horizontal nibble and a vertical nibble, each 1 to 3.
bool isImageTextAlign(int value);
// A grid effect's size within what its kind of grid can draw (16-bit vertex numbers: (W+1)(H+1) shared
// vertices, or 4WH for tiles). Sizes that are no whole counts pass here: the engine's creators refuse them.
bool isDrawableGridSize(const CCSize& gridSize, bool tiled);
// The same for the rows of a CCSplitRows or the columns of a CCSplitCols (a one-wide tiled grid).
bool isDrawableGridLine(unsigned int count);

}  // namespace tessera
