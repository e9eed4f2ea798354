/*
 * Keeps named animations in one dictionary owned by a shared cache that is made on first use, and
 * builds animations from animation property lists. addAnimationsWithFile reads the list into a
 * dictionary. addAnimationsWithDictionary loads the listed sprite sheets into the sprite-frame
 * cache and picks a parser by the "format" number. parseVersion1 or parseVersion2 then turns each
 * entry of "animations" into a CCAnimation whose frames are looked up by name in that sprite-frame
 * cache, and stores it through addAnimation under the entry's key. Sheets must be cached before
 * parsing, because a frame name that is not already cached is left out with a log line.
 */
#include "engine/render/CCAnimationCache.h"

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCAnimationFrame.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"

namespace tessera {

namespace {

// The one shared cache: null until sharedAnimationCache first runs, and null again after
// purgeSharedAnimationCache.
CCAnimationCache* s_sharedAnimationCache = nullptr;

const CCString* valueOf(CCDictionary* dict, const char* key) { return dict->valueForKey(std::string(key)); }

}  // namespace

CCAnimationCache::CCAnimationCache() = default;

CCAnimationCache::~CCAnimationCache() = default;

// The first call creates and initialises the cache. Later calls return that same object until a
// purge, after which the next call builds a fresh, empty one.
CCAnimationCache* CCAnimationCache::sharedAnimationCache() {
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new CCAnimationCache();
        s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

// CC_SAFE_RELEASE_NULL releases the cache and sets the pointer to null, so the stored animations
// go with it.
void CCAnimationCache::purgeSharedAnimationCache() { CC_SAFE_RELEASE_NULL(s_sharedAnimationCache); }

bool CCAnimationCache::init() {
    m_pAnimations.adopt(new CCDictionary());
    return true;
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name) {
    // A null name gives no key to store under, and a null animation gives nothing to store. Both
    // are refused with a log line.
    if (!animation || !name) {
        CCLog("CCAnimationCache::addAnimation: refused a null animation or name");
        return;
    }
    m_pAnimations->setObject(animation, name);
}

void CCAnimationCache::removeAnimationByName(const char* name) {
    if (!name)
        return;
    m_pAnimations->removeObjectForKey(std::string(name));
}

CCAnimation* CCAnimationCache::animationByName(const char* name) {
    if (!name)
        return nullptr;
    return static_cast<CCAnimation*>(m_pAnimations->objectForKey(std::string(name)));
}

// Format 1: each entry has "frames", an array of sprite-frame names, and "delay", which becomes
// the delay per unit. Every frame lasts 1 unit, so 4 frames with delay 0.1 give a 0.4 s loop.
// Loops is always 1, and restoreOriginalFrame keeps CCAnimation's default.
void CCAnimationCache::parseVersion1(CCDictionary* animations) {
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element) {
        auto* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        // Entries that are not dictionaries are skipped without a log line.
        if (!animationDict)
            continue;
        auto* frameNames = dynamic_cast<CCArray*>(animationDict->objectForKey(std::string("frames")));
        if (!frameNames) {
            CCLog("CCAnimationCache: animation \"%s\" has no frames; skipped", element->getKeyText());
            continue;
        }
        float delay = valueOf(animationDict, "delay")->floatValue();
        CCArray* frames = CCArray::createWithCapacity(frameNames->count());
        for (unsigned int i = 0; i < frameNames->count(); ++i) {
            auto* frameName = dynamic_cast<CCString*>(frameNames->objectAtIndex(i));
            // A name that is not a string is treated as an uncached frame and is logged with an
            // empty name.
            CCSpriteFrame* spriteFrame =
                frameName ? frameCache->spriteFrameByName(frameName->getCString()) : nullptr;
            if (!spriteFrame) {
                CCLog("CCAnimationCache: animation \"%s\" names a sprite frame that is not cached (\"%s\"); "
                      "left out",
                      element->getKeyText(), frameName ? frameName->getCString() : "");
                continue;
            }
            CCAnimationFrame* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
            frames->addObject(frame);
            // The release balances the new, so after it the array holds the frame.
            frame->release();
        }
        // With no frame left, the total delay units would be 0 and so would the duration. Such an
        // animation is not added.
        if (frames->count() == 0) {
            CCLog("CCAnimationCache: animation \"%s\" has no cached frame; not added", element->getKeyText());
            continue;
        }
        // create copies the frames into an autoreleased animation, and addAnimation retains it.
        addAnimation(CCAnimation::create(frames, delay, 1), element->getKeyText());
    }
}

// Format 2: "frames" holds step dictionaries with "spriteframe", "delayUnits" and an optional
// "notification" dictionary used as user info. "delayPerUnit", "loops" and "restoreOriginalFrame"
// belong to the animation. For example, steps of 1, 2 and 1 units at delayPerUnit 0.1 make a 0.4 s
// loop.
void CCAnimationCache::parseVersion2(CCDictionary* animations) {
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element) {
        auto* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        if (!animationDict)
            continue;
        const CCString* loops = valueOf(animationDict, "loops");
        bool restoreOriginalFrame = valueOf(animationDict, "restoreOriginalFrame")->boolValue();
        auto* steps = dynamic_cast<CCArray*>(animationDict->objectForKey(std::string("frames")));
        if (!steps) {
            CCLog("CCAnimationCache: animation \"%s\" has no frames; skipped", element->getKeyText());
            continue;
        }
        CCArray* frames = CCArray::createWithCapacity(steps->count());
        for (unsigned int i = 0; i < steps->count(); ++i) {
            CCObject* object = steps->objectAtIndex(i);
            // A null slot ends the step list, while a step that is not a dictionary is skipped.
            if (!object)
                break;
            auto* step = dynamic_cast<CCDictionary*>(object);
            if (!step)
                continue;
            const char* name = valueOf(step, "spriteframe")->getCString();
            CCSpriteFrame* spriteFrame = frameCache->spriteFrameByName(name);
            if (!spriteFrame) {
                CCLog("CCAnimationCache: animation \"%s\" names a sprite frame that is not cached (\"%s\"); "
                      "left out",
                      element->getKeyText(), name);
                continue;
            }
            float delayUnits = valueOf(step, "delayUnits")->floatValue();
            auto* userInfo = dynamic_cast<CCDictionary*>(step->objectForKey(std::string("notification")));
            CCAnimationFrame* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
            frames->addObject(frame);
            frame->release();
        }
        float delayPerUnit = valueOf(animationDict, "delayPerUnit")->floatValue();
        // A "loops" text of length zero gives 1 loop; any other text goes through intValue.
        unsigned int loopCount = loops->length() > 0 ? static_cast<unsigned int>(loops->intValue()) : 1u;
        // Unlike format 1, there is no frame-count check here: an animation whose steps were all
        // left out is still added, with zero total delay units.
        CCAnimation* animation = new CCAnimation();
        animation->initWithFrames(frames, delayPerUnit, loopCount);
        animation->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(animation, element->getKeyText());
        // The release balances the new; from here on, the cache's retain keeps the animation
        // alive.
        animation->release();
    }
}

// Without "properties" the format is 1. Sheets are loaded into the shared sprite-frame cache
// before parsing, because both parsers only find frames that are already cached. A null sheet
// entry stops the loading, and entries that are not strings are skipped.
void CCAnimationCache::addAnimationsWithDictionary(CCDictionary* dictionary) {
    if (!dictionary)
        return;
    auto* animations = dynamic_cast<CCDictionary*>(dictionary->objectForKey(std::string("animations")));
    if (!animations) {
        CCLog("CCAnimationCache: no \"animations\" dictionary; nothing added");
        return;
    }
    int format = 1;
    if (auto* properties = dynamic_cast<CCDictionary*>(dictionary->objectForKey(std::string("properties")))) {
        format = valueOf(properties, "format")->intValue();
        if (auto* sheets = dynamic_cast<CCArray*>(properties->objectForKey(std::string("spritesheets")))) {
            for (unsigned int i = 0; i < sheets->count(); ++i) {
                CCObject* object = sheets->objectAtIndex(i);
                if (!object)
                    break;
                if (auto* sheet = dynamic_cast<CCString*>(object))
                    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
                        sheet->getCString());
            }
        }
    }
    if (format == 1)
        parseVersion1(animations);
    else if (format == 2)
        parseVersion2(animations);
    else
        CCLog("CCAnimationCache: animation format %d is not 1 or 2; nothing added", format);
}

void CCAnimationCache::addAnimationsWithFile(const char* plist) {
    // Both a null name and an empty name are refused. Any other name is resolved to a full path
    // before reading.
    if (!plist || !*plist) {
        CCLog("CCAnimationCache: refused an empty animation file name");
        return;
    }
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(fullPath.c_str());
    if (!dict) {
        CCLog("CCAnimationCache: cannot read the animation file \"%s\"", plist);
        return;
    }
    addAnimationsWithDictionary(dict);
}

}  // namespace tessera
