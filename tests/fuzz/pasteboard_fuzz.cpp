// The messenger SDK's pasteboard payload: the keyed-archive reader, then the SDK reading, delivering and
// clearing the message it holds, and a writer going over what is left.
#include <cstddef>
#include <cstdint>

#include "platform/host/linux/FolderAppBundle.h"
#include "platform/host/linux/KeyedArchive.h"
#include "platform/host/simulated/MemoryPasteboard.h"
#include "platform/host/simulated/RecordingUrlOpener.h"
#include "share/APIManager/TYAPIManager.h"
#include "share/SDKExceptionLogger.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

namespace {
// Request and response callbacks that discard what they are given, so handleOpenURL has a delegate
// to deliver to without side effects.
class Ignore : public share::TYApiDelegate {
public:
    void onReceiveRequest(share::TYBaseReq&) override {}
    void onReceiveResponse(share::TYBaseResp&) override {}
};
// Cache delegate that answers that no app info is cached and reports every save as succeeding.
class Store : public share::TYAppCacheDelegate {
public:
    bool appInfoCached(const std::string&) override { return false; }
    bool saveAppInfos(const std::vector<std::shared_ptr<share::TYShareAppInfo>>&) override { return true; }
    bool saveAppInfo(const std::shared_ptr<share::TYShareAppInfo>&) override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(false);
    // The raw bytes first go straight to the keyed-archive reader; any tree it returns is freed at
    // once, because only the parse is exercised here.
    if (plist_t tree = host::keyedUnarchive(data, size, nullptr))
        plist_free(tree);

    host::MemoryPasteboard board;
    host::RecordingUrlOpener opener;
    host::FolderAppBundle bundle("/nonexistent", 2.0f);
    share::SDKExceptionLogger::Environment quiet;
    quiet.pumpEachFrame = false;
    share::SDKExceptionLogger logger(quiet);
    share::TYAPIManager manager(board, opener, bundle, logger);
    manager.registerApp(std::string(share::kTYTallyoAppID));
    board.setData(share::kTYPasteboardType, std::vector<unsigned char>(data, data + size));
    Store store;
    // infoFromAppID runs before a cache delegate is set, so this lookup takes the path with no
    // delegate at all.
    manager.infoFromAppID("app");
    manager.setCacheDelegate(&store);
    // The pasteboard is filled again so that it holds the input before handleOpenURL, whatever the
    // calls above did with it.
    board.setData(share::kTYPasteboardType, std::vector<unsigned char>(data, data + size));
    Ignore ignore;
    manager.handleOpenURL("tallyoopenapi://product=tallyo", &ignore);
    share::SendMessageToTYResp response(&manager);
    response.toAppID = "app";
    // The response is sent last, so the writer runs over whatever reading, delivering and clearing
    // left on the pasteboard.
    manager.sendResp(response);
    fuzz::endInput();
    return 0;
}
