#pragma once

#include "platform/CCApplication.h"

namespace tessera {

// The game's application object: brings the engine, the Lua host and the search paths up and runs
// "gamemain.lua"; pauses and resumes the engine, the sound and the scripts around the background.
// The bundle and writable folders are those the file utilities report (set before run). One per process,
// main thread only.
class AppDelegate : public CCApplication {
public:
    // Puts the classes' own script packages (CSound, CCommon) into their slots of the host's module order.
    AppDelegate();
    // Ends the simple audio front end.
    ~AppDelegate() override;

    // The start-up sequence (the platform classes the Lua bridge offers registered, the modules opened, ...);
    // always true (a failing entry script is logged and the frames still start).
    bool applicationDidFinishLaunching() override;
    // Sound events paused (with a fade) and stepped once, director paused and stopped, the scripts'
    // ApplicationDidEnterBackground, background music paused.
    void applicationDidEnterBackground() override;
    // Director resumed and started, sound events resumed (with a fade), the scripts'
    // ApplicationWillEnterForeground, background music resumed.
    void applicationWillEnterForeground() override;

    // Design resolution from the GL view's frame: 640 points wide, or 960 high when the frame is wider than
    // 2:3; show-all.
    void setupDesignResolution();
};

}  // namespace tessera
