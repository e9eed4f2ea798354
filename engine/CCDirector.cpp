#include "engine/CCDirector.h"

#include "engine/CCAccelerometer.h"
#include "engine/CCArray.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCKeypadDispatcher.h"
#include "engine/CCNode.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "engine/CCTouchDispatcher.h"
#include "engine/CCTypeInfo.h"
#include "engine/actions/CCActionManager.h"

namespace tessera {

namespace {
CCDisplayLinkDirector* s_pSharedDirector = nullptr;
}

CCDirector* CCDirector::sharedDirector() {
    if (!s_pSharedDirector) {
        s_pSharedDirector = new CCDisplayLinkDirector();
        s_pSharedDirector->init();
    }
    return s_pSharedDirector;
}

CCDirector::CCDirector()
    : m_pScheduler(nullptr), m_pActionManager(nullptr), m_pTouchDispatcher(nullptr),
      m_pKeypadDispatcher(nullptr), m_pAccelerometer(nullptr), m_fDeltaTime(0.0f),
      m_bPurgeDirecotorInNextLoop(false), m_pobOpenGLView(nullptr), m_dAnimationInterval(1.0 / 60),
      m_dOldAnimationInterval(1.0 / 60), m_bDisplayStats(false), m_fAccumDt(0.0f), m_fFrameRate(0.0f),
      m_pFPSLabel(nullptr), m_pSPFLabel(nullptr), m_pDrawsLabel(nullptr), m_bPaused(false), m_uTotalFrames(0),
      m_uFrames(0), m_fSecondsPerFrame(0.0f), m_pRunningScene(nullptr), m_pNextScene(nullptr),
      m_bSendCleanupToScene(false), m_pobScenesStack(nullptr), m_eProjection(kCCDirectorProjection3D),
      m_fContentScaleFactor(1.0f), m_pNotificationNode(nullptr) {}

bool CCDirector::init() {
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;
    m_pobScenesStack = new CCArray();
    m_pobScenesStack->init();

    m_eProjection = kCCDirectorProjection3D;
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_uTotalFrames = m_uFrames = 0;
    m_bPaused = false;
    m_bPurgeDirecotorInNextLoop = false;
    m_pobOpenGLView = nullptr;
    m_obWinSizeInPoints = CCSizeZero;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions step before every other update of the frame.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);

    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new CCKeypadDispatcher();
    m_pAccelerometer = new CCAccelerometer();

    CCPoolManager::sharedPoolManager()->push();
    return true;
}

CCDirector::~CCDirector() {
    CC_SAFE_RELEASE(m_pRunningScene);
    CC_SAFE_RELEASE(m_pNotificationNode);
    CC_SAFE_RELEASE(m_pobScenesStack);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    CC_SAFE_DELETE(m_pAccelerometer);

    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::purgePoolManager();
    if (s_pSharedDirector == this) s_pSharedDirector = nullptr;
}

CCSize CCDirector::getWinSizeInPixels() const {
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor, m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

uint32_t CCDirector::getClassTypeInfo() { return ccTypeKeyOf<CCDirector>(); }

void CCDirector::setScheduler(CCScheduler* scheduler) {
    if (m_pScheduler == scheduler) return;
    CC_SAFE_RETAIN(scheduler);
    CC_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = scheduler;
}

void CCDirector::setActionManager(CCActionManager* actionManager) {
    if (m_pActionManager == actionManager) return;
    CC_SAFE_RETAIN(actionManager);
    CC_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = actionManager;
}

void CCDirector::setNotificationNode(CCNode* node) {
    CC_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
    CC_SAFE_RETAIN(m_pNotificationNode);
}

void CCDisplayLinkDirector::setAnimationInterval(double interval) {
    m_dAnimationInterval = interval;
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void CCDisplayLinkDirector::stopAnimation() { m_bInvalid = true; }

void CCDisplayLinkDirector::startAnimation() { m_bInvalid = false; }

void CCDisplayLinkDirector::mainLoop() {}

}  // namespace tessera
