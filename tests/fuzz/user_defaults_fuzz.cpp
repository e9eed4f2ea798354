// The user-defaults store read at start-up. The first byte picks the file (0 the plist store, 1 the old XML
// file it migrates from); every getter then reads the seeds' keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/CCUserDefault.h"
#include "platform/host/linux/UserDefaultsStore.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no selector byte and is skipped.
    if (size < 1)
        return 0;
    fuzz::setUp(false);
    std::error_code error;
    fs::create_directory(fuzz::bundlePath("caches"), error);
    host::UserDefaultsStore::setCachesFolder(fuzz::bundlePath("caches"));
    // Files left by an earlier input are removed, so only the file written for this input can be
    // found.
    for (const char* stale : {"UserDefaults.plist", "UserDefaults.plist.bad", "caches/UserDefault.xml"})
        std::remove(fuzz::bundlePath(stale).c_str());
    // An odd first byte selects the old XML file and an even one the plist store; for example 0x03
    // goes to the XML file. The remaining bytes become its content.
    fuzz::writeInput(data[0] % 2 ? "caches/UserDefault.xml" : "UserDefaults.plist", data + 1, size - 1);

    // Purging first makes the shared instance be built again, so it reads the file just written.
    CCUserDefault::purgeSharedUserDefault();
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    volatile double sink = 0;
    // Each key goes through every getter, each with its own default (1, 2, 3, true, "x"), so both
    // the found and the fallback branches run.
    for (const char* key : {"k", "i", "r", "b", "d", "t", "list", "missing"}) {
        sink = sink + defaults->getIntegerForKey(key, 1) + defaults->getFloatForKey(key, 2) +
               defaults->getDoubleForKey(key, 3) + (defaults->getBoolForKey(key, true) ? 1 : 0) +
               static_cast<double>(defaults->getStringForKey(key, "x").size());
    }
    // A write followed by a flush runs the saving path over whatever state was loaded; the purge
    // after it drops the instance.
    defaults->setStringForKey("k", "fuzzed");
    defaults->flush();
    CCUserDefault::purgeSharedUserDefault();
    fuzz::endInput();
    return 0;
}
