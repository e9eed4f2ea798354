/*
 * Keeps the process's sprite frames in one dictionary keyed by frame name, plus a second
 * dictionary that maps alias names to frame names, plus the set of plist names already loaded
 * whole. Sheets are read by readPlist and parsed frame by frame in addSpriteFramesWithDictionary
 * according to the sheet's format. Each frame is stored as a CCSpriteFrame on the given texture.
 * The file-name overloads differ only in how they find that texture and whether they record the
 * plist. Lookups try frame names before aliases, and several removals also forget loaded plists so
 * a later load reads the sheet again.
 */
#include "engine/render/CCSpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccPlistGeometry.h"

namespace tessera {

namespace {

// The one cache, made on the first sharedSpriteFrameCache call and set back to null by
// purgeSharedSpriteFrameCache.
CCSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// Each helper reads one entry of a property-list dictionary and converts it; dictOf yields null
// when the entry is missing or is not a dictionary, since dynamic_cast gives null for either.
const char* text(CCDictionary* dict, const char* key) {
    return dict->valueForKey(std::string(key))->getCString();
}
float floatOf(CCDictionary* dict, const char* key) {
    return dict->valueForKey(std::string(key))->floatValue();
}
int intOf(CCDictionary* dict, const char* key) { return dict->valueForKey(std::string(key))->intValue(); }
bool boolOf(CCDictionary* dict, const char* key) { return dict->valueForKey(std::string(key))->boolValue(); }
CCDictionary* dictOf(CCDictionary* dict, const char* key) {
    return dynamic_cast<CCDictionary*>(dict->objectForKey(std::string(key)));
}

}  // namespace

CCSpriteFrameCache::CCSpriteFrameCache() = default;

CCSpriteFrameCache::~CCSpriteFrameCache() = default;

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache() {
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new CCSpriteFrameCache();
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache() { CC_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache); }

// Must run before any other member is used, because the three containers start empty and every
// method dereferences them.
bool CCSpriteFrameCache::init() {
    m_pSpriteFrames.adopt(new CCDictionary());
    m_pSpriteFramesAliases.adopt(new CCDictionary());
    m_pLoadedFileNames = std::make_unique<std::set<std::string>>();
    return true;
}

CCDictionary* CCSpriteFrameCache::readPlist(const char* plist) {
    if (!plist || !*plist) {
        CCLog("CCSpriteFrameCache: refused an empty sprite-sheet name");
        return nullptr;
    }
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    // The caller owns the returned dictionary's reference and releases it when done, as each
    // caller in this file does.
    CCDictionary* dict = CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    if (!dict)
        CCLog("CCSpriteFrameCache: cannot read the sprite sheet \"%s\"", plist);
    return dict;
}

void CCSpriteFrameCache::addSpriteFramesWithDictionary(CCDictionary* dictionary, CCTexture2D* texture) {
    if (!dictionary)
        return;
    // A sheet without metadata is read as format 0; a sheet without frames, or with an empty
    // frames dictionary, adds nothing.
    CCDictionary* metadata = dictOf(dictionary, "metadata");
    CCDictionary* frames = dictOf(dictionary, "frames");
    int format = metadata ? intOf(metadata, "format") : 0;
    if (!frames || frames->count() == 0)
        return;
    if (format < 0 || format > 3) {
        CCLog("CCSpriteFrameCache: sprite-sheet format %d is not one of 0 to 3; no frames added", format);
        return;
    }

    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element) {
        const std::string name = element->getKeyText();
        auto* frameDict = dynamic_cast<CCDictionary*>(element->getObject());
        if (!frameDict) {
            CCLog("CCSpriteFrameCache: frame \"%s\" is not a dictionary; skipped", name.c_str());
            continue;
        }
        // The first frame stored under a name wins: a later sheet with the same frame name leaves
        // the earlier frame and its texture in place, and adds none of that frame's aliases.
        if (m_pSpriteFrames->objectForKey(name))
            continue;

        CCRect rect;
        CCPoint offset;
        CCSize originalSize;
        bool rotated = false;
        if (format == 0) {
            rect = CCRect(floatOf(frameDict, "x"), floatOf(frameDict, "y"), floatOf(frameDict, "width"),
                          floatOf(frameDict, "height"));
            offset = CCPoint(floatOf(frameDict, "offsetX"), floatOf(frameDict, "offsetY"));
            // The widths are read as integers and their sign dropped, as the sheets' tools expect.
            originalSize = CCSize(
                static_cast<float>(std::abs(static_cast<long long>(intOf(frameDict, "originalWidth")))),
                static_cast<float>(std::abs(static_cast<long long>(intOf(frameDict, "originalHeight")))));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 hold rectangle, point and size as text parsed by the ccPlistGeometry
            // readers; only format 2 honours "rotated", so that key is ignored in a format 1
            // sheet.
            rect = CCRectFromText(text(frameDict, "frame"));
            rotated = format == 2 && boolOf(frameDict, "rotated");
            offset = CCPointFromText(text(frameDict, "offset"));
            originalSize = CCSizeFromText(text(frameDict, "sourceSize"));
        } else {
            CCSize spriteSize = CCSizeFromText(text(frameDict, "spriteSize"));
            offset = CCPointFromText(text(frameDict, "spriteOffset"));
            originalSize = CCSizeFromText(text(frameDict, "spriteSourceSize"));
            CCRect textureRect = CCRectFromText(text(frameDict, "textureRect"));
            rotated = boolOf(frameDict, "textureRotated");
            // Each alias string is mapped to this frame's name for spriteFrameByName to resolve;
            // the walk stops at the first entry that is not a string, so later aliases go
            // unrecorded.
            if (auto* aliases = dynamic_cast<CCArray*>(frameDict->objectForKey(std::string("aliases")))) {
                for (unsigned int i = 0; i < aliases->count(); ++i) {
                    auto* alias = dynamic_cast<CCString*>(aliases->objectAtIndex(i));
                    if (!alias)
                        break;
                    m_pSpriteFramesAliases->setObject(CCString::create(name), alias->getCString());
                }
            }
            // The origin comes from textureRect but the size from spriteSize: a textureRect at
            // (10, 20) sized 64 by 64 with a spriteSize of 30 by 40 gives the rect (10, 20, 30,
            // 40).
            rect = CCRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
        }
        // new gives the frame one reference and the dictionary holds another; dropping the first
        // leaves the cache as sole holder, which is what removeUnusedSpriteFrames tests for.
        CCSpriteFrame* frame = new CCSpriteFrame();
        frame->initWithTexture(texture, rect, rotated, offset, originalSize);
        m_pSpriteFrames->setObject(frame, name);
        frame->release();
    }
}

// Neither this overload nor the one taking a texture file name records the plist, so calling them
// again re-reads the file; frames already cached are still kept.
void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, CCTexture2D* texture) {
    CCDictionary* dict = readPlist(plist);
    if (!dict)
        return;
    addSpriteFramesWithDictionary(dict, texture);
    dict->release();
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureFileName);
    if (!texture) {
        CCLog("CCSpriteFrameCache: cannot load the texture \"%s\" of the sprite sheet \"%s\"",
              textureFileName ? textureFileName : "(null)", plist ? plist : "(null)");
        return;
    }
    addSpriteFramesWithFile(plist, texture);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist) {
    // A plist already loaded by this overload returns at once without reading the file; a null
    // name goes on to readPlist, which refuses it.
    if (plist && m_pLoadedFileNames->count(plist))
        return;
    CCDictionary* dict = readPlist(plist);
    if (!dict)
        return;

    std::string texturePath;
    if (CCDictionary* metadata = dictOf(dict, "metadata")) {
        const char* name = text(metadata, "textureFileName");
        if (*name)
            texturePath = CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(name, plist);
    }
    if (texturePath.empty()) {
        texturePath = plist;
        size_t dot = texturePath.rfind('.');
        // A name without an extension gets ".png" appended.
        if (dot != std::string::npos)
            texturePath.erase(dot);
        texturePath += ".png";
    }

    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (texture) {
        addSpriteFramesWithDictionary(dict, texture);
        // The name is recorded only after the texture loaded, so a sheet whose texture failed is
        // read again on the next call.
        m_pLoadedFileNames->insert(plist);
    } else {
        CCLog("CCSpriteFrameCache: cannot load the texture \"%s\" of the sprite sheet \"%s\"",
              texturePath.c_str(), plist);
    }
    dict->release();
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* frame, const char* frameName) {
    if (!frame || !frameName) {
        CCLog("CCSpriteFrameCache::addSpriteFrame: refused a null frame or name");
        return;
    }
    m_pSpriteFrames->setObject(frame, frameName);
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* name) {
    if (!name)
        return nullptr;
    // An exact frame name is tried first and so hides an alias spelled the same; an alias resolves
    // to the frame under its target name, or to null once that frame is gone.
    if (auto* frame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(std::string(name))))
        return frame;
    auto* key = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(std::string(name)));
    if (!key)
        return nullptr;
    return static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(std::string(key->getCString())));
}

void CCSpriteFrameCache::removeSpriteFrames() {
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    m_pLoadedFileNames->clear();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> unused;
    CCDictElement* element = nullptr;
    // A retain count of 1 means only the cache's dictionary holds the frame; names are gathered
    // first and removed after the walk, so the dictionary is not changed while it is iterated.
    CCDICT_FOREACH(m_pSpriteFrames, element) {
        if (element->getObject()->retainCount() == 1)
            unused.emplace_back(element->getKeyText());
    }
    for (const std::string& name : unused)
        m_pSpriteFrames->removeObjectForKey(name);
    // Loaded names are forgotten only when something was removed, so a thinned sheet can be loaded
    // again in full.
    if (!unused.empty())
        m_pLoadedFileNames->clear();
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* name) {
    if (!name)
        return;
    // A name found among the aliases removes the frame it points to and that one alias entry;
    // other aliases of the same frame stay and then resolve to null.
    if (auto* key = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(std::string(name)))) {
        std::string frameName = key->getCString();
        m_pSpriteFrames->removeObjectForKey(frameName);
        m_pSpriteFramesAliases->removeObjectForKey(std::string(name));
    } else {
        m_pSpriteFrames->removeObjectForKey(std::string(name));
    }
    m_pLoadedFileNames->clear();
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist) {
    CCDictionary* dict = readPlist(plist);
    if (!dict)
        return;
    // Only the frames this plist lists are removed, by name and whatever their texture; aliases
    // stay, and only this plist is forgotten among the loaded names.
    removeSpriteFramesFromDictionary(dict);
    m_pLoadedFileNames->erase(plist);
    dict->release();
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(CCDictionary* dictionary) {
    CCDictionary* frames = dictionary ? dictOf(dictionary, "frames") : nullptr;
    if (!frames)
        return;
    CCArray* keys = CCArray::create();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element) {
        if (m_pSpriteFrames->objectForKey(std::string(element->getKeyText())))
            keys->addObject(CCString::create(element->getKeyText()));
    }
    m_pSpriteFrames->removeObjectsForKeys(keys);
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture) {
    CCArray* keys = CCArray::create();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pSpriteFrames, element) {
        auto* frame = static_cast<CCSpriteFrame*>(element->getObject());
        // Frames match by texture pointer, so frames made on another texture object of the same
        // picture stay.
        if (frame->getTexture() == texture)
            keys->addObject(CCString::create(element->getKeyText()));
    }
    m_pSpriteFrames->removeObjectsForKeys(keys);
}

}  // namespace tessera
