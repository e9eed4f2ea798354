#include "Classes/CEfunction.h"

#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/base/ccUTF8.h"
#include "platform/services/CChatFilter.h"
#include "share/VoShareArgs.h"
#include "share/VoShareMgr.h"

namespace tessera {

namespace {

// A part the caller did not send reads as empty.
const std::string& part(const std::vector<std::string>& parts, size_t index) {
    static const std::string empty;
    return index < parts.size() ? parts[index] : empty;
}

}  // namespace

CEfunction* CEfunction::getInstance() {
    // Lives for the whole run; a function-local static is made once even when threads race to it.
    static CEfunction* instance = new CEfunction();
    return instance;
}

std::vector<std::string> CEfunction::splitArgs(const std::string& args) {
    std::vector<std::string> parts;
    if (!ccIsWellFormedUTF8(args.data(), args.size())) {
        CCLog("callEfun: the arguments are not UTF-8 (%zu bytes): no parts", args.size());
        return parts;
    }
    const size_t separatorLength = std::strlen(kEfunSeparator);
    size_t start = 0;
    for (;;) {
        size_t found = args.find(kEfunSeparator, start, separatorLength);
        if (found == std::string::npos) {
            parts.push_back(args.substr(start));
            return parts;
        }
        parts.push_back(args.substr(start, found - start));
        start = found + separatorLength;
    }
}

std::string CEfunction::callEfun(const char* name, const char* args) {
    const std::string call = name ? name : "";
    CCLog("iOS callEfun %s", call.c_str());
    // Only these three names dispatch; a name of any other operation of this class is refused, so a script
    // cannot reach more than the calls listed here.
    if (call == "filter_chat")
        return filter_chat(splitArgs(args ? args : ""));
    if (call == "share_msg")
        return share_msg(splitArgs(args ? args : ""));
    if (call == "has_share_platform")
        return has_share_platform(splitArgs(args ? args : ""));
    return "error";
}

std::string CEfunction::filter_chat(const std::vector<std::string>& parts) {
    return CChatFilter::getInstance()->filter(part(parts, 0));
}

std::string CEfunction::share_msg(const std::vector<std::string>& parts) {
    // The scripts always send all four; a share made of guesses is not sent to another app.
    if (parts.size() < 4) {
        CCLog("share_msg needs 4 parts (platform, scene, title, text), got %zu: nothing shared", parts.size());
        return std::string();
    }
    share::VoShareArgs args;
    args.setArg(parts[3], "text");
    args.setArg(parts[2], "title");
    args.setArg(parts[1], "scene");
    share::VoShareMgr::getInst()->share(args, parts[0]);
    return std::string();
}

std::string CEfunction::has_share_platform(const std::vector<std::string>& parts) {
    return share::VoShareMgr::getInst()->isPlatformInstalled(part(parts, 0)) ? "1" : "";
}

}  // namespace tessera
