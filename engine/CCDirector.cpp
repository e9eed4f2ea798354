/*
 * Runs the engine's frames. Each display-link tick calls mainLoop, which either tears everything
 * down after end or draws one frame through drawScene: measure the time step, step the scheduler,
 * swap in a pending scene, visit the scene tree, overlay the statistics, then present. Scene stack
 * calls only record the next scene and whether the outgoing one gets cleanup; setNextScene makes
 * the exit and enter calls at the next drawn frame. The director holds the scheduler, action
 * manager, dispatchers, accelerometer and GL view, and sharedDirector keeps a single shared
 * instance.
 */
#include "engine/CCDirector.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

#include "engine/input/CCAccelerometer.h"
#include "engine/CCApplicationProtocol.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/CCEGLViewProtocol.h"
#include "engine/base/CCFileUtils.h"
#include "engine/input/CCKeypadDispatcher.h"
#include "engine/base/CCLog.h"
#include "engine/CCNode.h"
#include "engine/CCNotificationCenter.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "engine/base/CCTime.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/base/CCTypeInfo.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCTransitionScene.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCLabelAtlas.h"
#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccFPSImages.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

// Shown by showStats as the draw count and reset to 0 there after each frame that shows
// statistics.
unsigned int g_uNumberOfDraws = 0;

namespace {
CCDisplayLinkDirector* s_pSharedDirector = nullptr;
// Set by setUserDefaultsPurge; purgeDirector calls it, when set, among the other shared-object
// purges.
CCDirector::UserDefaultsPurge s_userDefaultsPurge = nullptr;
}  // namespace

void CCDirector::setUserDefaultsPurge(UserDefaultsPurge purge) { s_userDefaultsPurge = purge; }

// The first call builds and inits a CCDisplayLinkDirector. The destructor clears the pointer, so a
// later call builds a new one.
CCDirector* CCDirector::sharedDirector() {
    if (!s_pSharedDirector) {
        s_pSharedDirector = new CCDisplayLinkDirector();
        s_pSharedDirector->init();
    }
    return s_pSharedDirector;
}

// Defaults only; init sets most of these fields again.
CCDirector::CCDirector()
    : m_fDeltaTime(0.0f), m_bPurgeDirecotorInNextLoop(false), m_pobOpenGLView(nullptr),
      m_dAnimationInterval(1.0 / 60), m_dOldAnimationInterval(1.0 / 60), m_bDisplayStats(false),
      m_fAccumDt(0.0f), m_fFrameRate(0.0f), m_bPaused(false), m_uTotalFrames(0), m_uFrames(0),
      m_fSecondsPerFrame(0.0f), m_bSendCleanupToScene(false), m_eProjection(kCCDirectorProjection3D),
      m_fContentScaleFactor(1.0f) {}

bool CCDirector::init() {
    // Settings first: they give the animation interval and the statistics switch.
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    // For example, "tessera.fps" at 30 gives an interval of 1/30, about 0.0333 s; without the key
    // the interval is 1/60.
    double fps = conf->getNumber("tessera.fps", 60);
    m_dAnimationInterval = 1.0 / fps;
    m_dOldAnimationInterval = m_dAnimationInterval;
    m_bDisplayStats = conf->getBool("tessera.display_fps", false);
    // Text other than the three known values leaves the projection as it was.
    const char* projection = conf->getCString("tessera.gl.projection", "3d");
    if (std::strcmp(projection, "3d") == 0)
        m_eProjection = kCCDirectorProjection3D;
    else if (std::strcmp(projection, "2d") == 0)
        m_eProjection = kCCDirectorProjection2D;
    else if (std::strcmp(projection, "custom") == 0)
        m_eProjection = kCCDirectorProjectionCustom;

    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;
    m_pobScenesStack.adopt(new CCArray());
    m_pobScenesStack->init();

    // The key above is read and then overruled, as the engine always has.
    m_eProjection = kCCDirectorProjection3D;
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    releaseStatsLabels();
    m_uTotalFrames = m_uFrames = 0;
    m_szFPS[0] = '\0';
    m_lastUpdate = cc_timeval{0, 0};
    m_bPaused = false;
    m_bPurgeDirecotorInNextLoop = false;
    m_obWinSizeInPoints = CCSizeZero;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler.adopt(new CCScheduler());
    m_pActionManager.adopt(new CCActionManager());
    // Actions step before every other update of the frame.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);
    m_pTouchDispatcher.adopt(new CCTouchDispatcher());
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher.adopt(new CCKeypadDispatcher());
    m_pAccelerometer.reset(new CCAccelerometer());

    // The pool pushed here is popped by the destructor.
    CCPoolManager::sharedPoolManager()->push();
    return true;
}

CCDirector::~CCDirector() {
    releaseStatsLabels();
    m_pRunningScene = nullptr;
    m_pNotificationNode = nullptr;
    m_pobScenesStack = nullptr;
    // Before the pool is popped, in this order, as the members were made.
    m_pScheduler = nullptr;
    m_pActionManager = nullptr;
    m_pTouchDispatcher = nullptr;
    m_pKeypadDispatcher = nullptr;
    m_pAccelerometer.reset();

    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::purgePoolManager();
    // Cleared only when this object is the shared one, so sharedDirector builds a fresh director
    // on its next call.
    if (s_pSharedDirector == this)
        s_pSharedDirector = nullptr;
}

uint32_t CCDirector::getClassTypeInfo() { return ccTypeKeyOf<CCDirector>(); }

void CCDirector::setScheduler(CCScheduler* scheduler) { m_pScheduler = scheduler; }

void CCDirector::setActionManager(CCActionManager* actionManager) { m_pActionManager = actionManager; }

void CCDirector::setTouchDispatcher(CCTouchDispatcher* touchDispatcher) {
    m_pTouchDispatcher = touchDispatcher;
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* keypadDispatcher) {
    m_pKeypadDispatcher = keypadDispatcher;
}

// Handing back the accelerometer already held returns early, so reset never frees the object it is
// about to keep.
void CCDirector::setAccelerometer(CCAccelerometer* accelerometer) {
    if (m_pAccelerometer.get() == accelerometer)
        return;
    m_pAccelerometer.reset(accelerometer);
}

void CCDirector::setNotificationNode(CCNode* node) { m_pNotificationNode = node; }

// ---- scene stack ----

unsigned int CCDirector::getSceneStackSize() const { return m_pobScenesStack->count(); }

// The scene goes on the stack as the next scene and the display link starts; setNextScene enters
// it at the next drawn frame.
void CCDirector::runWithScene(CCScene* scene) {
    if (!scene) {
        CCLog("CCDirector::runWithScene: null scene ignored");
        return;
    }
    pushScene(scene);
    startAnimation();
}

// No cleanup is requested: the scene below is exited but kept intact on the stack to return to.
void CCDirector::pushScene(CCScene* scene) {
    if (!scene) {
        CCLog("CCDirector::pushScene: null scene ignored");
        return;
    }
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(scene);
    m_pNextScene = scene;
}

// For example, stack [A, B] becomes [A, C]; at the next frame B is exited and cleaned up, and C is
// entered.
void CCDirector::replaceScene(CCScene* scene) {
    if (!scene) {
        CCLog("CCDirector::replaceScene: null scene ignored");
        return;
    }
    unsigned int count = m_pobScenesStack->count();
    if (count == 0) {
        // Nothing to replace: the scene simply becomes the first one.
        runWithScene(scene);
        return;
    }
    m_bSendCleanupToScene = true;
    m_pobScenesStack->replaceObjectAtIndex(count - 1, scene);
    m_pNextScene = scene;
}

// For example, [A, B] becomes [A], and B is exited and cleaned up as A returns. Popping the only
// scene ends the director instead.
void CCDirector::popScene() {
    if (m_pobScenesStack->count() == 0) {
        CCLog("CCDirector::popScene: the scene stack is empty");
        return;
    }
    m_pobScenesStack->removeLastObject();
    unsigned int count = m_pobScenesStack->count();
    if (count == 0) {
        end();
    } else {
        m_bSendCleanupToScene = true;
        m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->objectAtIndex(count - 1));
    }
}

void CCDirector::popToRootScene() { popToSceneStackLevel(1); }

// For example, with stack [A, B, C], C running and level 1, C is exited and cleaned up at once, B
// is cleaned up, and A becomes the next scene. A level at or above the stack size changes nothing,
// and a level of 0 or less ends the director.
void CCDirector::popToSceneStackLevel(int level) {
    if (level <= 0) {
        end();
        return;
    }
    unsigned int count = m_pobScenesStack->count();
    if (static_cast<unsigned int>(level) >= count)
        return;
    while (count > static_cast<unsigned int>(level)) {
        auto* current = static_cast<CCScene*>(m_pobScenesStack->lastObject());
        if (current == m_pRunningScene) {
            current->onExitTransitionDidStart();
            current->onExit();
            // It has left: the next frame must not run its exit calls a second time.
            current->cleanup();
            m_pRunningScene = nullptr;
            m_pobScenesStack->removeLastObject();
        } else {
            current->cleanup();
            m_pobScenesStack->removeLastObject();
        }
        --count;
    }
    m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->lastObject());
    // No cleanup is requested: the running scene was already exited and cleared above, so
    // setNextScene has nothing left to exit.
    m_bSendCleanupToScene = false;
}

// Only raises the flag; mainLoop purges at its next call, so the frame in progress finishes first.
void CCDirector::end() { m_bPurgeDirecotorInNextLoop = true; }

void CCDirector::setNextScene() {
    // Transitions enter and leave their two scenes themselves: the scene a transition replaces gets no exit
    // calls from here, and the scene a transition hands over (which it has already entered) no enter calls.
    // A scene that cuts a transition short has not been entered by it and is entered here.
    auto* runningTransition = dynamic_cast<CCTransitionScene*>(m_pRunningScene.get());
    bool newIsTransition = dynamic_cast<CCTransitionScene*>(m_pNextScene.get()) != nullptr;
    // For example, while transition T runs with m_pInScene S, making S the next scene gives T its
    // exit calls (S is not a transition), and S gets no enter calls.
    bool enteredByTransition = runningTransition && runningTransition->m_pInScene == m_pNextScene;
    if (!newIsTransition && m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene)
            m_pRunningScene->cleanup();
    }
    // Exit calls go to the old scene before the switch, and enter calls go to the new one after
    // it.
    m_pRunningScene = m_pNextScene;
    m_pNextScene = nullptr;
    if (!enteredByTransition && m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

// ---- frame ----

void CCDirector::calculateDeltaTime() {
    cc_timeval now{};
    CCTime::gettimeofdayTessera(&now, nullptr);
    // For example, a 1 s difference in seconds with a -900000 µs difference in microseconds gives
    // 1 - 0.9 = 0.1 s.
    float dt = static_cast<float>(now.tv_sec - m_lastUpdate.tv_sec) +
               static_cast<float>(now.tv_usec - m_lastUpdate.tv_usec) / 1000000.0f;
    // A clock that went backwards gives a zero step, never a negative one.
    m_fDeltaTime = dt < 0.0f ? 0.0f : dt;
    m_lastUpdate = now;
}

void CCDirector::drawScene() {
    // While paused the scheduler does not step, yet the frame still draws. The scene switch comes
    // after the update, so a scene requested during an update shows in this same frame.
    calculateDeltaTime();
    if (!m_bPaused)
        m_pScheduler->update(m_fDeltaTime);
    ccGLFunctions().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_pNextScene)
        setNextScene();
    // The push and pop leave the matrix stack as it was found for the next frame.
    kmGLPushMatrix();
    if (m_pRunningScene)
        m_pRunningScene->visit();
    if (m_pNotificationNode)
        m_pNotificationNode->visit();
    if (m_bDisplayStats)
        showStats();
    kmGLPopMatrix();
    ++m_uTotalFrames;
    if (m_pobOpenGLView)
        m_pobOpenGLView->swapBuffers();
    if (m_bDisplayStats) {
        cc_timeval now{};
        CCTime::gettimeofdayTessera(&now, nullptr);
        // Time from the start of this frame (set by calculateDeltaTime) to after the swap: the
        // frame's own work. For example, 0.004 s shows as "0.004".
        m_fSecondsPerFrame = static_cast<float>(now.tv_sec - m_lastUpdate.tv_sec) +
                             static_cast<float>(now.tv_usec - m_lastUpdate.tv_usec) / 1000000.0f;
    }
}

// Frames and time accumulate even while the labels are missing.
void CCDirector::showStats() {
    ++m_uFrames;
    m_fAccumDt += m_fDeltaTime;
    // Builds the labels that createStatsLabel deferred, now that the statistics are shown and a
    // view exists.
    if (m_bDisplayStats && m_bStatsLabelsPending && m_pobOpenGLView) {
        m_bStatsLabelsPending = false;
        buildStatsLabels();
    }
    if (m_bDisplayStats && m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        // Refreshed about twice a second. For example, 31 frames over 0.52 s give a rate of about
        // 59.6.
        if (m_fAccumDt > 0.5f) {
            m_fFrameRate = static_cast<float>(m_uFrames) / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0.0f;
            // At most 9 characters and the terminator: a longer text is cut.
            snprintf(m_szFPS, sizeof(m_szFPS), "%.3f", static_cast<double>(m_fSecondsPerFrame));
            m_pSPFLabel->setString(m_szFPS);
            snprintf(m_szFPS, sizeof(m_szFPS), "%.1f", static_cast<double>(m_fFrameRate));
            m_pFPSLabel->setString(m_szFPS);
            // Padded to four columns: 7 draws show as "   7".
            snprintf(m_szFPS, sizeof(m_szFPS), "%4lu", static_cast<unsigned long>(g_uNumberOfDraws));
            m_pDrawsLabel->setString(m_szFPS);
        }
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
    g_uNumberOfDraws = 0;
}

// Labels that already exist are released and their texture dropped, so the rebuild makes a new
// texture.
void CCDirector::createStatsLabel() {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (m_pFPSLabel && m_pSPFLabel) {
        releaseStatsLabels();
        cache->removeTextureForKey("cc_fps_images");
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    }

    // Without a view there is no GL context to make textures in: the statistics wait for one.
    if (!m_pobOpenGLView)
        return;
    // Decoding the character map and making its texture is start-up work that most runs never show.
    m_bStatsLabelsPending = !m_bDisplayStats;
    if (!m_bStatsLabelsPending)
        buildStatsLabels();
}

// Every return restores the previous default pixel format, so the RGBA4444 setting reaches only
// the statistics texture.
void CCDirector::buildStatsLabels() {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    const CCTexture2DPixelFormat currentFormat = CCTexture2D::defaultAlphaPixelFormat();
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    CCRefPtr<CCImage> image;
    image.adopt(new CCImage());
    if (!image->initWithImageData(cc_fps_images_png, static_cast<int>(cc_fps_images_len),
                                  CCImage::kFmtUnKnown, 0, 0, 8)) {
        CCTexture2D::setDefaultAlphaPixelFormat(currentFormat);
        return;
    }
    CCTexture2D* texture = cache->addUIImage(image, "cc_fps_images");
    image = nullptr;
    if (!texture) {
        CCTexture2D::setDefaultAlphaPixelFormat(currentFormat);
        return;
    }

    // The labels scale with the design height. A height of 640 gives 2 and a height of 320 gives
    // 1; without a view the factor is 1.
    const float factor = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize().height / 320.0f : 1.0f;
    auto makeLabel = [&](CCRefPtr<CCLabelAtlas>& label, const char* text) {
        label.adopt(new CCLabelAtlas());
        label->setIgnoreContentScaleFactor(true);
        // Each glyph cell is 12 x 32, and the characters start at '.'.
        if (!label->initWithString(text, texture, 12, 32, '.')) {
            label = nullptr;
            return;
        }
        label->setScale(factor);
    };
    makeLabel(m_pFPSLabel, "00.0");
    makeLabel(m_pSPFLabel, "0.000");
    makeLabel(m_pDrawsLabel, "000");
    CCTexture2D::setDefaultAlphaPixelFormat(currentFormat);

    const CCPoint origin = getVisibleOrigin();
    // All three labels, or none: a single failure drops them all, and showStats then draws
    // nothing.
    if (!m_pFPSLabel || !m_pSPFLabel || !m_pDrawsLabel) {
        releaseStatsLabels();
        return;
    }
    // With a factor of 2, the FPS label sits at the visible origin, the seconds label 34 points
    // above it and the draws label 68 points above it.
    m_pDrawsLabel->setPosition(CCPoint(0, 34 * factor) + origin);
    m_pSPFLabel->setPosition(CCPoint(0, 17 * factor) + origin);
    m_pFPSLabel->setPosition(origin);
}

void CCDirector::releaseStatsLabels() {
    m_pFPSLabel = nullptr;
    m_pSPFLabel = nullptr;
    m_pDrawsLabel = nullptr;
}

void CCDirector::pause() {
    if (m_bPaused)
        return;
    // The interval in use is saved here so that resume can restore it.
    m_dOldAnimationInterval = m_dAnimationInterval;
    // A paused game still draws, four frames a second.
    setAnimationInterval(1.0 / 4.0);
    m_bPaused = true;
}

void CCDirector::resume() {
    if (!m_bPaused)
        return;
    setAnimationInterval(m_dOldAnimationInterval);
    // The next time step is measured from this moment, and the step reads 0 until then.
    CCTime::gettimeofdayTessera(&m_lastUpdate, nullptr);
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

// ---- view and projection ----

void CCDirector::setOpenGLView(CCEGLViewProtocol* openGLView) {
    // Passing the view already held does nothing. A new view replaces the old one, and the old one
    // is deleted.
    if (!openGLView) {
        CCLog("CCDirector::setOpenGLView: null view ignored");
        return;
    }
    if (openGLView == m_pobOpenGLView)
        return;
    // Driver facts are read before anything below makes textures or sets GL state; they also give
    // the texture size limit that refusesWindowInPixels uses.
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    delete m_pobOpenGLView;
    m_pobOpenGLView = openGLView;
    // The window size in points is taken from the design resolution.
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
    // From here on, touches from the view go to the touch dispatcher.
    m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
    m_pTouchDispatcher->setDispatchEvents(true);
}

void CCDirector::setGLDefaultValues() {
    setAlphaBlending(true);
    setDepthTest(true);
    setProjection(m_eProjection);
    ccGLFunctions().clearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// On: source colours add over the destination scaled by one minus the source alpha. Off: the
// source replaces the destination.
void CCDirector::setAlphaBlending(bool on) {
    if (on)
        ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        ccGLBlendFunc(GL_ONE, GL_ZERO);
}

void CCDirector::setDepthTest(bool on) {
    if (on) {
        ccGLFunctions().clearDepthf(1.0f);
        ccGLFunctions().enable(GL_DEPTH_TEST);
        // With LEQUAL, a later draw at equal depth still passes the test and overwrites.
        ccGLFunctions().depthFunc(GL_LEQUAL);
    } else {
        ccGLFunctions().disable(GL_DEPTH_TEST);
    }
}

void CCDirector::setViewport() {
    if (m_pobOpenGLView)
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
}

// For example, a window 320 points high puts the eye about 276.7 points from the z = 0 plane.
float CCDirector::getZEye() const { return m_obWinSizeInPoints.height / 1.1566f; }

// The viewport is set for every projection. The custom projection and any other value leave the
// matrices untouched but are still recorded.
void CCDirector::setProjection(ccDirectorProjection projection) {
    CCSize size = m_obWinSizeInPoints;
    setViewport();
    switch (projection) {
    case kCCDirectorProjection2D: {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        // One unit is one point across the window, and depths from -1024 to 1024 are kept.
        kmMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1024, 1024);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        break;
    }
    case kCCDirectorProjection3D: {
        float zeye = getZEye();
        kmMat4 perspective, lookAt;
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        // A window without area (a view without a surface) has no perspective: the eye would sit on the
        // plane it looks at. The identities stay rather than matrices of NaN.
        bool hasArea = size.width > 0.0f && size.height > 0.0f;
        if (hasArea &&
            kmMat4PerspectiveProjection(&perspective, 60, size.width / size.height, 0.1f, zeye * 2))
            kmGLMultMatrix(&perspective);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        if (hasArea) {
            kmVec3 eye{size.width / 2, size.height / 2, zeye};
            kmVec3 center{size.width / 2, size.height / 2, 0.0f};
            kmVec3 up{0.0f, 1.0f, 0.0f};
            kmMat4LookAt(&lookAt, &eye, &center, &up);
            kmGLMultMatrix(&lookAt);
        }
        break;
    }
    default:
        break;
    }
    m_eProjection = projection;
    // The projection is recorded and the projection matrix is flagged dirty.
    ccSetProjectionMatrixDirty();
}

// For example, 480 x 320 points at a scale of 2 gives 960 x 640 pixels.
CCSize CCDirector::getWinSizeInPixels() const {
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize() const {
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : CCSizeZero;
}

CCPoint CCDirector::getVisibleOrigin() const {
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : CCPointZero;
}

void CCDirector::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor == m_fContentScaleFactor)
        return;
    // The check is made in pixels before anything changes. A refused scale leaves the old factor
    // and the old labels in place.
    if (CCConfiguration::sharedConfiguration()->refusesWindowInPixels(
            "CCDirector::setContentScaleFactor", static_cast<double>(m_obWinSizeInPoints.width) * scaleFactor,
            static_cast<double>(m_obWinSizeInPoints.height) * scaleFactor))
        return;
    m_fContentScaleFactor = scaleFactor;
    // The statistics are rebuilt for the new scale.
    createStatsLabel();
}

// UI points grow downward from the top-left corner of the design size. For example, in a 480 x 320
// design, (240, 160) maps to clip (0, 0), which is then unprojected through the inverse of
// projection times modelview.
CCPoint CCDirector::convertToGL(const CCPoint& uiPoint) {
    if (!m_pobOpenGLView) {
        CCLog("CCDirector::convertToGL: no GL view");
        return uiPoint;
    }
    kmMat4 projection, modelView, transform, inverse;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    kmMat4Multiply(&transform, &projection, &modelView);
    if (!kmMat4Inverse(&inverse, &transform)) {
        CCLog("CCDirector::convertToGL: the projection cannot be inverted");
        return uiPoint;
    }
    // The depth the point (0, 0, 0) takes after the transform, used as the depth at which the
    // touch is unprojected.
    float zClip = transform.mat[14] / transform.mat[15];
    CCSize glSize = m_pobOpenGLView->getDesignResolutionSize();
    kmVec3 clip{2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip};
    kmVec3 glCoord;
    kmVec3TransformCoord(&glCoord, &clip, &inverse);
    return CCPoint(glCoord.x, glCoord.y);
}

// The inverse of convertToGL. For example, clip x 0 and y 0 give (width / 2, height / 2) in a
// top-left-origin frame.
CCPoint CCDirector::convertToUI(const CCPoint& glPoint) {
    if (!m_pobOpenGLView) {
        CCLog("CCDirector::convertToUI: no GL view");
        return glPoint;
    }
    kmMat4 projection, modelView, transform;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    kmMat4Multiply(&transform, &projection, &modelView);
    kmVec3 glCoord{glPoint.x, glPoint.y, 0.0f};
    kmVec3 clip;
    kmVec3TransformCoord(&clip, &glCoord, &transform);
    CCSize glSize = m_pobOpenGLView->getDesignResolutionSize();
    return CCPoint(static_cast<float>(glSize.width * (clip.x * 0.5 + 0.5)),
                   static_cast<float>(glSize.height * (0.5 - clip.y * 0.5)));
}

// Unused textures are removed only when a view exists.
void CCDirector::purgeCachedData() {
    CCLabelBMFont::purgeCachedData();
    if (m_pobOpenGLView)
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
}

// ---- shutdown ----

void CCDirector::purgeDirector() {
    // Scheduled work and touch delegates go first, so nothing runs or receives input during the
    // teardown.
    m_pScheduler->unscheduleAll();
    m_pTouchDispatcher->removeAllDelegates();
    // The running scene gets the full exit and cleanup, the same calls a replaced scene gets.
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();
    stopAnimation();

    releaseStatsLabels();

    // The font and texture caches join here once they are purged with the director.
    CCLabelBMFont::purgeCachedData();
    ccDrawFree();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    CCShaderCache::purgeSharedShaderCache();
    CCFileUtils::purgeFileUtils();
    // The next sharedConfiguration call builds a fresh configuration.
    CCConfiguration::purgeConfiguration();
    if (s_userDefaultsPurge)
        s_userDefaultsPurge();
    CCNotificationCenter::purgeNotificationCenter();
    // The GL state cache is invalidated once the shared objects are gone.
    ccGLInvalidateStateCache();

    if (m_pobOpenGLView) {
        // The view outlives the director: a touch arriving after the shutdown must not reach the freed
        // touch dispatcher.
        m_pobOpenGLView->setTouchDelegate(nullptr);
        m_pobOpenGLView->end();
        m_pobOpenGLView = nullptr;
    }
    // Comes last; no member is used after it.
    release();
}

// ---- display-link director ----

void CCDisplayLinkDirector::setAnimationInterval(double interval) {
    m_dAnimationInterval = interval;
    // A stopped director only stores the interval, and startAnimation uses it later.
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void CCDisplayLinkDirector::stopAnimation() { m_bInvalid = true; }

// The clock is reset so that the first time step is measured from the start. The application gets
// the interval when it exists.
void CCDisplayLinkDirector::startAnimation() {
    CCTime::gettimeofdayTessera(&m_lastUpdate, nullptr);
    m_bInvalid = false;
    if (CCApplicationProtocol* application = CCApplicationProtocol::sharedApplication())
        application->setAnimationInterval(m_dAnimationInterval);
}

void CCDisplayLinkDirector::mainLoop() {
    // A pending purge comes first, and no frame is drawn on that tick. A stopped director draws
    // nothing.
    if (m_bPurgeDirecotorInNextLoop) {
        m_bPurgeDirecotorInNextLoop = false;
        purgeDirector();
    } else if (!m_bInvalid) {
        drawScene();
        // Objects autoreleased during the frame live until it has been presented.
        CCPoolManager::sharedPoolManager()->pop();
    }
}

}  // namespace tessera
