/*
 * Sets up and tears down the services fixture, and splits captured standard output into lines for
 * the tests to search.
 */
#include "tests/platform/ServicesFixture.h"

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCFileUtils.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/CCUserDefault.h"
#include "platform/host/linux/UserDefaultsStore.h"

namespace tessera::test {

void ServicesTest::SetUp() {
    // The folders are pointed at the fixture's temporary folders before the base set-up runs.
    CCFileUtilsLinux::setBundleFolder(bundle.path());
    CCFileUtilsLinux::setWritableFolder(writable.path());
    host::UserDefaultsStore::setCachesFolder(writable.at("Caches"));
    HeadlessHostTest::SetUp();
}

void ServicesTest::TearDown() {
    // The shared objects are ended before the base tear-down, so the next test builds them afresh
    // over its own folders.
    CCUserDefault::purgeSharedUserDefault();
    CCPoolManager::purgePoolManager();
    CCFileUtils::purgeFileUtils();
    HeadlessHostTest::TearDown();
}

std::vector<std::string> outputLines(const std::string& captured) {
    std::vector<std::string> lines;
    size_t start = 0;
    // For "x\ny\n" the loop yields "x" then "y" and stops when start reaches the size, so a final
    // line break adds no empty line. "a\n\nb" keeps the empty middle line.
    while (start < captured.size()) {
        size_t end = captured.find('\n', start);
        if (end == std::string::npos)
            end = captured.size();
        lines.push_back(captured.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> linesWith(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            out.push_back(l);
    return out;
}

}  // namespace tessera::test
