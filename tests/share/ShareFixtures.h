#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/host/linux/FolderAppBundle.h"
#include "platform/host/simulated/MemoryPasteboard.h"
#include "platform/host/simulated/RecordingUrlOpener.h"
#include "share/APIManager/TYAPIManager.h"
#include "share/SDKExceptionLogger.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TempFolder.h"

namespace tessera::test {

// One app's SDK: a manager over the given pasteboard and opener, a bundle folder of its own, and an error
// logger with reports off (unless the environment names a service).
struct SdkSide {
    SdkSide(host::Pasteboard& board, host::UrlOpener& opener, const std::string& bundleFolder,
            share::SDKExceptionLogger::Environment env = quietEnvironment())
        : bundle(bundleFolder, 2.0f), logger(std::move(env)), manager(board, opener, bundle, logger) {}

    static share::SDKExceptionLogger::Environment quietEnvironment();

    host::FolderAppBundle bundle;
    share::SDKExceptionLogger logger;
    share::TYAPIManager manager;
};

// A test with the headless host installed, one pasteboard and one URL opener shared by the apps it makes.
class ShareTest : public HeadlessHostTest {
protected:
    host::MemoryPasteboard& board() { return *hostPlatform().memoryPasteboard(); }
    host::RecordingUrlOpener& opener() { return *hostPlatform().recordingUrlOpener(); }
    // Writes an Info.plist (XML) with the display name (empty: none) and icon files into the folder.
    static void writeInfoPlist(const TempFolder& folder, const std::string& displayName,
                               const std::vector<std::string>& iconFiles);
    // A PNG of that size in pixels, filled with one colour.
    static void writePng(const TempFolder& folder, const std::string& name, unsigned width, unsigned height,
                         unsigned char red = 200);
};

// What the body printed to standard output (the engine log) while it ran.
std::string capturedLog(const std::function<void()>& body);

// The tree as XML text, for comparing trees.
std::string plistXml(plist_t node);

// The bytes of the pasteboard's payload item, parsed as a plist (free with plist_free); null when none.
plist_t payloadPlist(const host::Pasteboard& board);
// The payload as the SDK reads it (a plain tree), or null.
plist_t payloadTree(const host::Pasteboard& board);

}  // namespace tessera::test
