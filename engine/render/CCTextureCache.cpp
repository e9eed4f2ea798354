/*
 * Holds one lazily made cache that maps keys to textures in a CCDictionary. The dictionary's
 * reference is what keeps each cached texture alive. addImage resolves the full path and returns
 * any texture already stored there. Otherwise it picks a loader from the lowercased name, decodes
 * through CCImage, and stores the texture under the full path. The PVR and ETC loaders store under
 * the path they are given, which through addImage is already the full path. removeUnusedTextures
 * drops every entry whose only reference is the dictionary's.
 */
#include "engine/render/CCTextureCache.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"

namespace tessera {

namespace {
// Made by the first sharedTextureCache call and cleared by purgeSharedTextureCache.
CCTextureCache* s_sharedTextureCache = nullptr;
}

CCTextureCache* CCTextureCache::sharedTextureCache() {
    if (!s_sharedTextureCache)
        s_sharedTextureCache = new CCTextureCache();
    return s_sharedTextureCache;
}

// The pointer is cleared as well, so the next sharedTextureCache call makes a fresh, empty cache.
void CCTextureCache::purgeSharedTextureCache() { CC_SAFE_RELEASE_NULL(s_sharedTextureCache); }

CCTextureCache::CCTextureCache() { m_pTextures.adopt(new CCDictionary()); }

CCTextureCache::~CCTextureCache() = default;

std::string CCTextureCache::fullPathOf(const char* key) const {
    // A null key is resolved as an empty name.
    return CCFileUtils::sharedFileUtils()->fullPathForFilename(key ? key : "");
}

CCTexture2D* CCTextureCache::addImage(const char* path) {
    if (!path)
        return nullptr;
    const std::string full = fullPathOf(path);
    // An unresolved name loads and caches nothing.
    if (full.empty())
        return nullptr;
    if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(full)))
        return cached;

    // The extension is a case-insensitive substring of the name as passed, tested in order.
    // "Hero.PNG" decodes as PNG, and "a.pvr.ccz" goes to the PVR loader.
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto has = [&](const char* part) { return lower.find(part) != std::string::npos; };
    if (has(".pvr"))
        return addPVRImage(full.c_str());
    if (has(".pkm"))
        return addETCImage(full.c_str());

    // A name matching none of the extensions is handed to CCImage with kFmtUnKnown.
    CCImage::EImageFormat format = CCImage::kFmtUnKnown;
    if (has(".png"))
        format = CCImage::kFmtPng;
    else if (has(".jpg") || has(".jpeg"))
        format = CCImage::kFmtJpg;
    else if (has(".tif") || has(".tiff"))
        format = CCImage::kFmtTiff;
    else if (has(".webp"))
        format = CCImage::kFmtWebp;

    CCImage* image = new CCImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageFile(full.c_str(), format)) {
        texture = new CCTexture2D();
        if (texture->initWithImage(image)) {
            // The release drops the reference from new, so the dictionary's is the only one left.
            // removeUnusedTextures counts on that.
            m_pTextures->setObject(texture, full);
            texture->release();
        } else {
            // Not cached; the pool frees it once the caller is done with it.
            CCLog("CCTextureCache: %s decoded but cannot become a texture", full.c_str());
            texture->autorelease();
        }
    }
    // The decoded image is released on every path once the texture is made or refused.
    image->release();
    return texture;
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path) {
    if (!path)
        return nullptr;
    // The lookup uses the path exactly as passed, with no full-path resolution.
    if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(path)))
        return cached;
    CCTexture2D* texture = ccCreate<CCTexture2D>(
        [&](CCTexture2D* made) { return made->initWithPVRFile(fullPathOf(path).c_str()); });
    // A failed load stores nothing, so the next request tries the file again.
    if (texture)
        m_pTextures->setObject(texture, path);
    return texture;
}

CCTexture2D* CCTextureCache::addETCImage(const char* path) {
    if (!path)
        return nullptr;
    if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(path)))
        return cached;
    // initWithETCFile always fails, so every call returns null and caches nothing.
    CCTexture2D* texture = ccCreate<CCTexture2D>(
        [&](CCTexture2D* made) { return made->initWithETCFile(fullPathOf(path).c_str()); });
    if (texture)
        m_pTextures->setObject(texture, path);
    return texture;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key) {
    std::string full;
    if (key) {
        full = fullPathOf(key);
        // A key already cached returns the existing texture without reading the image.
        if (CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(full)))
            return cached;
    }
    CCTexture2D* texture = ccCreate<CCTexture2D>([&](CCTexture2D* made) {
        made->initWithImage(image);
        return true;
    });
    if (key)
        m_pTextures->setObject(texture, full);
    return texture;
}

CCTexture2D* CCTextureCache::textureForKey(const char* key) {
    if (!key)
        return nullptr;
    // Only looks up; it never loads a missing texture.
    return static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullPathOf(key)));
}

void CCTextureCache::removeAllTextures() { m_pTextures->removeAllObjects(); }

void CCTextureCache::removeUnusedTextures() {
    if (m_pTextures->count() == 0)
        return;
    // Collected first, removed after: removing while walking the dictionary would cut the walk.
    std::vector<std::string> unused;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element) {
        // A count of 1 means only the dictionary holds the texture. A texture also held by a
        // sprite has at least 2 and stays.
        if (element->getObject()->retainCount() == 1)
            unused.emplace_back(element->getKeyText());
    }
    for (const std::string& key : unused)
        m_pTextures->removeObjectForKey(key);
}

void CCTextureCache::removeTexture(CCTexture2D* texture) {
    if (!texture)
        return;
    // A texture shared under several keys is removed under each of them; null keys mean it is not
    // cached.
    CCArray* keys = m_pTextures->allKeysForObject(texture);
    if (keys)
        m_pTextures->removeObjectsForKeys(keys);
}

void CCTextureCache::removeTextureForKey(const char* key) {
    if (!key)
        return;
    m_pTextures->removeObjectForKey(fullPathOf(key));
}

void CCTextureCache::reloadAllTextures() {}

void CCTextureCache::dumpCachedTextureInfo() {
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element) {
        CCTexture2D* texture = static_cast<CCTexture2D*>(element->getObject());
        (void)texture->bitsPerPixelForFormat();
        (void)texture->getPixelsWide();
    }
}

}  // namespace tessera
