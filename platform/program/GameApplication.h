#pragma once

#include <string>

#include "platform/CCApplication.h"

namespace tessera {

// The program's application object until the game's own start-up class joins: gives the director the GL
// view, a 1/60 s frame interval, no depth test and the 2D projection, sets the design resolution (640 points
// wide, or 960 high on screens wider than 2:3, show-all), makes the writable folders, sets the search paths
// (the writable overlay before the game folder) and runs the game's entry script when a script engine is
// installed.
class GameApplication : public CCApplication {
public:
    GameApplication(std::string gameFolder, std::string writableFolder);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string m_gameFolder;
    std::string m_writableFolder;
};

}  // namespace tessera
