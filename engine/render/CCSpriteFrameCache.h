#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

// The process-wide store of sprite frames by name (with aliases), filled from sprite-sheet property lists
// of formats 0 to 3 (coordinates in pixels). A plist loaded by name is read once until a removal forgets it.
// Main thread only.
class CCSpriteFrameCache : public CCObject {
public:
    static CCSpriteFrameCache* sharedSpriteFrameCache();
    // Releases the one cache; the next shared accessor makes a new one.
    static void purgeSharedSpriteFrameCache();

    ~CCSpriteFrameCache() override;
    bool init();

    // The texture is the metadata's "textureFileName" beside the plist, or the plist name with ".png".
    // A plist that cannot be read, or whose texture cannot be loaded, adds nothing (log line).
    void addSpriteFramesWithFile(const char* plist);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithFile(const char* plist, CCTexture2D* texture);
    // Frames already cached under a name are kept; unknown formats add nothing (log line).
    void addSpriteFramesWithDictionary(CCDictionary* dictionary, CCTexture2D* texture);
    // Retains the frame; replaces an existing entry of the name.
    void addSpriteFrame(CCSpriteFrame* frame, const char* frameName);
    // Null when neither a frame nor an alias of the name exists.
    CCSpriteFrame* spriteFrameByName(const char* name);

    void removeSpriteFrames();
    // Frames only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const char* name);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(CCDictionary* dictionary);
    void removeSpriteFramesFromTexture(CCTexture2D* texture);

private:
    CCSpriteFrameCache();
    // The property list's dictionary (one reference) or null with a log line.
    CCDictionary* readPlist(const char* plist);

    CCRefPtr<CCDictionary> m_pSpriteFrames;
    CCRefPtr<CCDictionary> m_pSpriteFramesAliases;
    std::unique_ptr<std::set<std::string>> m_pLoadedFileNames;
};

}  // namespace tessera
