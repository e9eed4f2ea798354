-- The smallest game: one empty scene. Run for one frame, it measures the program's own start-up.
CCDirector:sharedDirector():runWithScene(CCScene:create())
