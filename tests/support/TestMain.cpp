// The main of the test programs: the platform fills the engine's slots as the tessera program does at start.
#include <gtest/gtest.h>

#include "platform/PlatformSlots.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tessera::installPlatformSlots();
    return RUN_ALL_TESTS();
}
