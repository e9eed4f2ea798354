#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCAnimation;
class CCDictionary;

// The process-wide store of animations by name, filled from animation property lists of formats 1 and 2
// (whose frames name sprite frames of the sprite-frame cache). Main thread only.
class CCAnimationCache : public CCObject {
public:
    static CCAnimationCache* sharedAnimationCache();
    // Releases the one cache and its animations; the next shared accessor makes a new one.
    static void purgeSharedAnimationCache();

    ~CCAnimationCache() override;
    bool init();

    // Retains the animation; replaces an existing one of the name.
    void addAnimation(CCAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    // Null when absent.
    CCAnimation* animationByName(const char* name);
    // Loads the "spritesheets" of "properties" first. A dictionary without "animations" or of an unknown
    // format adds nothing (log line).
    void addAnimationsWithDictionary(CCDictionary* dictionary);
    // A plist that cannot be read adds nothing (log line).
    void addAnimationsWithFile(const char* plist);

private:
    CCAnimationCache();
    void parseVersion1(CCDictionary* animations);
    void parseVersion2(CCDictionary* animations);

    CCRefPtr<CCDictionary> m_pAnimations;
};

}  // namespace tessera
