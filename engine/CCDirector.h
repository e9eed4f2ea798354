#pragma once

// How the engine library fails: it never throws. A refused call, a bad index or null from a script, or input
// it cannot read logs one line ("Tessera: TAG: message", engine/base/CCLog.h) and returns false, null, 0 or
// an empty value, leaving its state as it was. Only std::bad_alloc of the few large buffers is caught, and
// reported the same way.

#include <cstdint>
#include <memory>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/CCTime.h"

namespace tessera {

class CCScheduler;
class CCActionManager;
class CCArray;
class CCNode;
class CCScene;
class CCTransitionScene;
class CCEGLViewProtocol;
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

// GL draw calls of the current frame: every drawable adds 1 per draw call; the statistics show it and the
// director sets it back to 0 once per frame.
extern unsigned int g_uNumberOfDraws;

// The one director (sharedDirector): owns the scheduler, the action manager (scheduled as the first update
// entry of every frame), the keypad dispatcher, the running scene and the scene stack, and holds the GL
// view. Each frame (mainLoop) steps the scheduler, switches to a pending scene, draws, presents and drains
// the autorelease pool. Main thread only.
class CCDirector : public CCObject {
    // Transitions read the send-cleanup flag and the pending scene at their hand-over.
    friend class CCTransitionScene;

public:
    // The first call creates and initialises the director; a later call after its destruction makes a new
    // one.
    static CCDirector* sharedDirector();
    // The platform's slot: the purge of the user defaults, run when the director ends (none when null).
    typedef void (*UserDefaultsPurge)();
    static void setUserDefaultsPurge(UserDefaultsPurge purge);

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
    virtual void setTouchDispatcher(CCTouchDispatcher* touchDispatcher);
    virtual CCKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    // Retains the new dispatcher and releases the old one (also when they are the same).
    virtual void setKeypadDispatcher(CCKeypadDispatcher* keypadDispatcher);
    virtual CCAccelerometer* getAccelerometer() { return m_pAccelerometer.get(); }
    // Destroys the previous facade when the new one differs.
    virtual void setAccelerometer(CCAccelerometer* accelerometer);
    // Seconds between the last two frames.
    virtual float getDeltaTime() { return m_fDeltaTime; }

    double getAnimationInterval() const { return m_dAnimationInterval; }
    bool isPaused() const { return m_bPaused; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool displayStats) { m_bDisplayStats = displayStats; }
    float getSecondsPerFrame() const { return m_fSecondsPerFrame; }

    // Scene stack. The scene to show is taken over at the start of the next frame's drawing.
    CCScene* getRunningScene() const { return m_pRunningScene; }
    // Appends the scene and starts the animation.
    void runWithScene(CCScene* scene);
    // The running scene stays on the stack and is not cleaned up.
    void pushScene(CCScene* scene);
    // The scene takes the place of the top of the stack; the outgoing scene is cleaned up. With an empty
    // stack it acts as runWithScene.
    void replaceScene(CCScene* scene);
    // Popping the last scene ends the director at the next frame.
    void popScene();
    void popToRootScene();
    // 0 ends the director; a level at or above the stack size does nothing.
    void popToSceneStackLevel(int level);
    // The shutdown happens in the next mainLoop call.
    void end();
    unsigned int getSceneStackSize() const;

    // Frame pieces, called by mainLoop.
    void drawScene();
    void pause();
    void resume();

    // View, projection and coordinates. The view is not owned by reference counting: a different view
    // replaces and destroys the previous one; the shutdown calls its end() and forgets it.
    CCEGLViewProtocol* getOpenGLView() const { return m_pobOpenGLView; }
    void setOpenGLView(CCEGLViewProtocol* openGLView);
    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    ccDirectorProjection getProjection() const { return m_eProjection; }
    void setProjection(ccDirectorProjection projection);
    void setViewport();
    float getZEye() const;
    CCSize getVisibleSize() const;
    CCPoint getVisibleOrigin() const;
    // UI points (origin top left) to GL points (origin bottom left) through the current projection, and
    // back. Both need a GL view.
    CCPoint convertToGL(const CCPoint& uiPoint);
    CCPoint convertToUI(const CCPoint& glPoint);

    // The window size in points: the GL view's design resolution size.
    CCSize getWinSize() const { return m_obWinSizeInPoints; }
    CCSize getWinSizeInPixels() const;
    // Written by the GL view protocol when the design resolution changes.
    void setWinSize(const CCSize& winSizeInPoints) { m_obWinSizeInPoints = winSizeInPoints; }

    // Pixels per point.
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);

    // Drawn after the running scene; retained.
    CCNode* getNotificationNode() const { return m_pNotificationNode; }
    void setNotificationNode(CCNode* node);

    // Drops cached data that can be rebuilt (called on a memory warning and by scripts).
    void purgeCachedData();

    // Builds the statistics labels over the built-in character map; none without a GL view. While the
    // statistics are hidden they are only marked out of date and built by the first frame that shows them.
    void createStatsLabel();

protected:
    void purgeDirector();
    void setNextScene();
    void showStats();
    void buildStatsLabels();
    void calculateDeltaTime();
    void releaseStatsLabels();

    CCRefPtr<CCScheduler> m_pScheduler;
    CCRefPtr<CCActionManager> m_pActionManager;
    CCRefPtr<CCTouchDispatcher> m_pTouchDispatcher;
    CCRefPtr<CCKeypadDispatcher> m_pKeypadDispatcher;
    std::unique_ptr<CCAccelerometer> m_pAccelerometer;
    float m_fDeltaTime;
    bool m_bPurgeDirecotorInNextLoop;
    CCEGLViewProtocol* m_pobOpenGLView;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;
    bool m_bDisplayStats;
    float m_fAccumDt;
    float m_fFrameRate;
    CCRefPtr<CCLabelAtlas> m_pFPSLabel;
    CCRefPtr<CCLabelAtlas> m_pSPFLabel;
    CCRefPtr<CCLabelAtlas> m_pDrawsLabel;
    bool m_bStatsLabelsPending = false;
    bool m_bPaused;
    unsigned int m_uTotalFrames;
    unsigned int m_uFrames;
    float m_fSecondsPerFrame;
    CCRefPtr<CCScene> m_pRunningScene;
    // Held by the scene stack.
    CCWeakPtr<CCScene> m_pNextScene;
    bool m_bSendCleanupToScene;
    CCRefPtr<CCArray> m_pobScenesStack;
    cc_timeval m_lastUpdate = {0, 0};
    ccDirectorProjection m_eProjection;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;
    // Room for any unsigned long the stats print.
    char m_szFPS[24] = {};
    CCRefPtr<CCNode> m_pNotificationNode;
};

// The concrete director, driven by the platform's frame driver.
class CCDisplayLinkDirector : public CCDirector {
public:
    CCDisplayLinkDirector() : m_bInvalid(false) {}

    void setAnimationInterval(double interval) override;
    void stopAnimation() override;
    void startAnimation() override;
    void mainLoop() override;

    bool isInvalid() const { return m_bInvalid; }

protected:
    // True between stopAnimation and startAnimation: the main loop draws nothing.
    bool m_bInvalid;
};

}  // namespace tessera
