/*
 * Starts the game and carries it across the background. The constructor slots the CSound and
 * CCommon script packages in. applicationDidFinishLaunching sets up the director, then the Lua
 * host with its bridge classes and modules, the design resolution, the writable overlay folders
 * and both sets of search paths, and only then runs gamemain.lua, so the entry script finds
 * everything registered and resolvable. Going to the background pauses the sound events and the
 * director, notifies the scripts and pauses the music; coming back resumes them with the director
 * first.
 */
#include "Classes/AppDelegate.h"

#include <sys/stat.h>

#include <string>

#include "Classes/CCommon.h"
#include "Classes/CSound.h"
#include "audio/SimpleAudioEngine.h"
#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/ccNameHash.h"
#include "platform/CCEGLView.h"
#include "platform/services/DeviceBridgeClasses.h"
#include "scripting/CCLuaEngine.h"
#include "scripting/LuaModules.h"

namespace tessera {

namespace {

// The downloaded overlay's folders under the writable path, in the order they are made.
const char* const kOverlayFolders[] = {"tmpres/",      "downloads",   "tmpscript",
                                       "tmpscript/ui", "tmpres/test", "tmpres/testDemo"};

}  // namespace

AppDelegate::AppDelegate() {
    setScriptPackageOpener(ScriptPackage::Sound, &luaopen_CSound);
    setScriptPackageOpener(ScriptPackage::Common, &luaopen_CCommon);
}

AppDelegate::~AppDelegate() {
    TesseraAudio::SimpleAudioEngine::sharedEngine();
    TesseraAudio::SimpleAudioEngine::end();
}

bool AppDelegate::applicationDidFinishLaunching() {
    // Hashed resource names are looked up from the first file access on.
    initNameHashTable();

    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(&CCEGLView::sharedOpenGLView());
    director->setAnimationInterval(1.0 / 60);
    director->setDepthTest(false);
    director->setProjection(kCCDirectorProjection2D);

    CCLuaEngine* engine = CCLuaEngine::defaultEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    registerDeviceBridgeClasses();
    // The stack height is saved and put back around registerScriptModules, so any values the
    // registration leaves on the Lua stack are dropped before a script runs.
    if (CCLuaStack* stack = engine->getLuaStack()) {
        lua_State* L = stack->getLuaState();
        const int top = lua_gettop(L);
        registerScriptModules(L);
        lua_settop(L, top);
    }

    // Set before the entry script runs, so the scripts start with the 640-wide or 960-high design
    // size already in place.
    setupDesignResolution();

    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string writable = files->getWriteableDataPath();
    // Existing folders stay as they are; a folder that cannot be made only means a missing overlay.
    for (const char* folder : kOverlayFolders)
        ::mkdir((writable + folder).c_str(), 0750);

    // The base keeps its trailing slash, so appending "pkres" gives writable + "tmpres/pkres".
    const std::string overlay = writable + "tmpres/";
    // Lua's search order puts the downloaded scripts and the overlay's folders first, then the
    // bundle's pkres and script/lib as the file utilities resolve them.
    engine->addSearchPath((writable + "tmpscript/").c_str());
    engine->addSearchPath(overlay.c_str());
    engine->addSearchPath((overlay + "pkres").c_str());
    engine->addSearchPath((overlay + "script/lib").c_str());
    engine->addSearchPath(files->fullPathForFilename("pkres").c_str());
    engine->addSearchPath(files->fullPathForFilename("script/lib").c_str());

    // The overlay comes first, so downloaded files shadow the bundle's.
    files->setSearchPaths({overlay, overlay + "subver", overlay + "pkres", "pkres"});

    engine->executeScriptFile(files->fullPathForFilename("gamemain.lua").c_str());
    return true;
}

void AppDelegate::setupDesignResolution() {
    CCEGLView& view = CCEGLView::sharedOpenGLView();
    const CCSize frame = view.getFrameSize();
    const float w = frame.width;
    const float h = frame.height;
    // 640 / 960 itself rounds to this float, so a 2:3 frame takes the second branch.
    const float ratio = w / h;
    // A 640x1136 frame gives 0.563, so the design is 640 x 1136. A 768x1024 frame gives 0.75, so
    // the design is 720 x 960.
    if (ratio < 0.6666667f)
        view.setDesignResolutionSize(640.0f, (h * 640.0f) / w, kResolutionShowAll);
    else
        view.setDesignResolutionSize((w * 960.0f) / h, 960.0f, kResolutionShowAll);
}

void AppDelegate::applicationDidEnterBackground() {
    CSound* sound = CSound::sharedSound();
    // Pauses at once rather than fading, since the frames stop right after; the update() call then
    // applies the pause now.
    sound->pauseAll(1);
    sound->update();

    CCDirector* director = CCDirector::sharedDirector();
    director->pause();
    director->stopAnimation();

    CCLuaEngine::defaultEngine()->executeGlobalFunction("ApplicationDidEnterBackground");
    TesseraAudio::SimpleAudioEngine::sharedEngine()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    CCDirector* director = CCDirector::sharedDirector();
    // Reverses the background order: the director runs again before the sounds resume and before
    // the scripts are told.
    director->resume();
    director->startAnimation();

    CSound::sharedSound()->resumeAll(1);
    CCLuaEngine::defaultEngine()->executeGlobalFunction("ApplicationWillEnterForeground");
    TesseraAudio::SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic();
}

}  // namespace tessera
