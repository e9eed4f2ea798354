/*
 * Sets up the director, the screen fit, the file locations and the game script when launching
 * finishes, and pauses or resumes the director around background transitions, telling the script
 * each time. The order of launch steps matters: the bundle and writable folders are set before the
 * writable path is read and the search paths are built, and both come before the entry script,
 * which loads game files.
 */
#include "platform/program/GameApplication.h"

#include <sys/stat.h>

#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCScriptSupport.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/CCEGLView.h"

namespace tessera {

GameApplication::GameApplication(std::string gameFolder, std::string writableFolder)
    : m_gameFolder(std::move(gameFolder)), m_writableFolder(std::move(writableFolder)) {}

bool GameApplication::applicationDidFinishLaunching() {
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView& view = CCEGLView::sharedOpenGLView();
    director->setOpenGLView(&view);
    director->setAnimationInterval(1.0 / 60);
    director->setDepthTest(false);
    director->setProjection(kCCDirectorProjection2D);

    CCSize frame = view.getFrameSize();
    // The design size keeps the frame's aspect ratio: a 1920×1080 frame (wider than 2:3) gets
    // 1706.7×960, and a 600×1000 frame gets 640×1066.7.
    if (frame.width / frame.height > 2.0f / 3.0f)
        view.setDesignResolutionSize(960.0f * frame.width / frame.height, 960.0f, kResolutionShowAll);
    else
        view.setDesignResolutionSize(640.0f, 640.0f * frame.height / frame.width, kResolutionShowAll);

    CCFileUtilsLinux::setBundleFolder(m_gameFolder);
    CCFileUtilsLinux::setWritableFolder(m_writableFolder);
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string writable = files->getWritablePath();
    // mkdir makes one level only, so each parent precedes its children ("tmpres/" before
    // "tmpres/test"); on a folder that already exists the call fails and the result is ignored.
    for (const char* sub : {"tmpres/", "downloads", "tmpscript", "tmpscript/ui", "tmpres/test", "tmpres/testDemo"})
        ::mkdir((writable + sub).c_str(), 0750);
    // Earlier paths are searched first, so files in the writable tmpres folders override the game
    // folder's copies.
    files->setSearchPaths({writable + "tmpres/", writable + "tmpres/subver/", writable + "tmpres/pkres/",
                           m_gameFolder + "/pkres/", m_gameFolder + "/"});

    std::string entry = m_gameFolder + "/gamemain.lua";
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeScriptFile(entry.c_str());
    else
        CCLog("no script engine: %s is not run", entry.c_str());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    CCDirector* director = CCDirector::sharedDirector();
    // Pausing and stopping the animation halt frames while in the background; the script's global
    // is called only when an engine is installed.
    director->pause();
    director->stopAnimation();
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeGlobalFunction("ApplicationDidEnterBackground");
}

void GameApplication::applicationWillEnterForeground() {
    CCDirector* director = CCDirector::sharedDirector();
    director->resume();
    director->startAnimation();
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeGlobalFunction("ApplicationWillEnterForeground");
}

}  // namespace tessera
