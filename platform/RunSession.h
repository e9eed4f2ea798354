#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessera {

class CCApplication;

// A tap delivered before frame `frame` (counted from 0) at (x, y) points, top left origin.
struct RunTap {
    float x = 0, y = 0;
    unsigned long long frame = 0;
};

struct RunOptions {
    std::string game;        // the bundle: gamemain.lua and its resources
    std::string writable;    // downloads, saves and settings; the folder exists
    bool headless = false;   // no window even when there is a display
    long long frames = -1;   // frames to run; negative: 60 headless, a window until it is closed
    std::string screenshot;  // the PNG file the last frame is written to; empty for none
    std::vector<RunTap> taps;
};

// One run of a game as the device runs it: installs the device stand-ins (a window when there is a display
// and TESSERA_HOST allows, headless otherwise or when the window cannot open), launches the application
// `makeApplication` makes, turns the run loop with the taps, writes the screenshot and shuts down as the
// device does. The stand-ins are uninstalled when it returns. Answers the exit status: 0, or 1 when the
// launch failed or the screenshot could not be written.
int runSession(const RunOptions& options,
               const std::function<std::unique_ptr<CCApplication>()>& makeApplication);

}  // namespace tessera
