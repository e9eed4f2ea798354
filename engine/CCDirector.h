#pragma once

#include <cstdint>

#include "engine/CCGeometry.h"
#include "engine/CCObject.h"

namespace tessera {

class CCScheduler;
class CCActionManager;
class CCArray;
class CCNode;
class CCScene;
class CCEGLView;
class CCTouchDispatcher;
class CCKeypadDispatcher;
class CCAccelerometer;
class CCLabelAtlas;

enum ccDirectorProjection {
    kCCDirectorProjection2D = 0,
    kCCDirectorProjection3D = 1,
    kCCDirectorProjectionCustom = 2,
    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
};

// The one director (sharedDirector): owns the scheduler, the action manager (scheduled as the first update
// entry of every frame), the running scene and the scene stack. Main thread only.
class CCDirector : public CCObject {
public:
    // The first call creates and initialises the director; a later call after its destruction makes a new one.
    static CCDirector* sharedDirector();

    CCDirector();
    ~CCDirector() override;

    virtual bool init();
    virtual uint32_t getClassTypeInfo();

    // Frame control; the display-link director supplies these.
    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    // Owned objects. The setters retain the new object and release the old one.
    virtual CCScheduler* getScheduler() { return m_pScheduler; }
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCActionManager* getActionManager() { return m_pActionManager; }
    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    virtual CCKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    virtual CCAccelerometer* getAccelerometer() { return m_pAccelerometer; }
    // Seconds between the last two frames.
    virtual float getDeltaTime() { return m_fDeltaTime; }

    double getAnimationInterval() const { return m_dAnimationInterval; }
    bool isPaused() const { return m_bPaused; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool displayStats) { m_bDisplayStats = displayStats; }

    CCScene* getRunningScene() const { return m_pRunningScene; }
    CCEGLView* getOpenGLView() const { return m_pobOpenGLView; }
    ccDirectorProjection getProjection() const { return m_eProjection; }

    // The window size in points: the GL view's design resolution size.
    CCSize getWinSize() const { return m_obWinSizeInPoints; }
    CCSize getWinSizeInPixels() const;
    // Written by the GL view protocol when the design resolution changes.
    void setWinSize(const CCSize& winSizeInPoints) { m_obWinSizeInPoints = winSizeInPoints; }

    // Pixels per point.
    float getContentScaleFactor() const { return m_fContentScaleFactor; }

    // Drawn after the running scene; retained.
    CCNode* getNotificationNode() const { return m_pNotificationNode; }
    void setNotificationNode(CCNode* node);

protected:
    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    CCTouchDispatcher* m_pTouchDispatcher;
    CCKeypadDispatcher* m_pKeypadDispatcher;
    CCAccelerometer* m_pAccelerometer;
    float m_fDeltaTime;
    bool m_bPurgeDirecotorInNextLoop;
    CCEGLView* m_pobOpenGLView;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;
    bool m_bDisplayStats;
    float m_fAccumDt;
    float m_fFrameRate;
    CCLabelAtlas* m_pFPSLabel;
    CCLabelAtlas* m_pSPFLabel;
    CCLabelAtlas* m_pDrawsLabel;
    bool m_bPaused;
    unsigned int m_uTotalFrames;
    unsigned int m_uFrames;
    float m_fSecondsPerFrame;
    CCScene* m_pRunningScene;
    CCScene* m_pNextScene;
    bool m_bSendCleanupToScene;
    CCArray* m_pobScenesStack;
    ccDirectorProjection m_eProjection;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;
    CCNode* m_pNotificationNode;
};

// The concrete director, driven by the platform's frame driver.
class CCDisplayLinkDirector : public CCDirector {
public:
    CCDisplayLinkDirector() : m_bInvalid(false) {}

    void setAnimationInterval(double interval) override;
    void stopAnimation() override;
    void startAnimation() override;
    void mainLoop() override;

protected:
    // True between stopAnimation and startAnimation: the main loop draws nothing.
    bool m_bInvalid;
};

}  // namespace tessera
