#pragma once

#include <string>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCDictionary;
class CCImage;
class CCTexture2D;

// The process-wide store of textures by key, so every user of an image file shares one texture. Files load
// synchronously on first request. Main thread only (GL context).
class CCTextureCache : public CCObject {
public:
    static CCTextureCache* sharedTextureCache();
    // Releases the one cache and forgets it.
    static void purgeSharedTextureCache();

    CCTextureCache();
    ~CCTextureCache() override;

    // Keyed by the full path. ".pvr" names go to the PVR loader, ".pkm" to the ETC loader, the rest through
    // CCImage by extension. The texture belongs to the cache; null when the file cannot be read or decoded.
    // An image that cannot become a texture (too large) gives an empty texture, autoreleased and not cached.
    CCTexture2D* addImage(const char* path);
    // Keyed by the path as passed; loads from the full path.
    CCTexture2D* addPVRImage(const char* path);
    CCTexture2D* addETCImage(const char* path);
    // With a key: cached under the key's full path (the cached texture is returned when present). Without a
    // key: a new texture, not cached, autoreleased.
    CCTexture2D* addUIImage(CCImage* image, const char* key);
    CCTexture2D* textureForKey(const char* key);

    void removeAllTextures();
    // Drops textures that only the cache holds.
    void removeUnusedTextures();
    // Every key whose value is the texture; null is ignored.
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* key);
    static void reloadAllTextures();
    void dumpCachedTextureInfo();

private:
    std::string fullPathOf(const char* key) const;

    CCRefPtr<CCDictionary> m_pTextures;
};

}  // namespace tessera
