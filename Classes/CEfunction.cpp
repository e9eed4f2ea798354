#include "Classes/CEfunction.h"

#include <cstring>

#include "engine/base/CCLog.h"
#include "platform/services/CChatFilter.h"
#include "platform/services/Utf8Check.h"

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
    if (!isWellFormedUtf8(args.data(), args.size())) {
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
    CCLog("[VoShareSdk] No Such Platform: %s", part(parts, 0).c_str());
    return std::string();
}

std::string CEfunction::has_share_platform(const std::vector<std::string>& parts) {
    CCLog("[VoShareSdk] No Such Platform: %s", part(parts, 0).c_str());
    return std::string();
}

}  // namespace tessera
