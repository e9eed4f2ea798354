// The main of the test programs that run scripts: the engine's platform slots and the Lua stack's package
// slot are filled as the tessera program fills them at start.
#include <gtest/gtest.h>

#include "platform/PlatformSlots.h"
#include "scripting/bindings/MainPackage.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tessera::installPlatformSlots();
    tessera::installMainPackage();
    return RUN_ALL_TESTS();
}
