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

CEfunction::Efun CEfunction::namedCall(const std::string& method) {
    static const struct {
        const char* method;
        Efun efun;
    } calls[] = {{"filter_chat:", &CEfunction::filter_chat},
                 {"share_msg:", &CEfunction::share_msg},
                 {"has_share_platform:", &CEfunction::has_share_platform}};
    for (const auto& call : calls)
        if (method == call.method)
            return call.efun;
    return nullptr;
}

CEfunction::Efun CEfunction::getEfun(const char* name) {
    const std::string method = std::string(name ? name : "") + ":";
    if (!m_funcSel) {
        m_funcSel = std::make_unique<std::unordered_map<std::string, Efun>>();
        m_funcSel->reserve(5);
    }
    auto cached = m_funcSel->find(method);
    if (cached != m_funcSel->end())
        return cached->second;
    Efun efun = namedCall(method);
    if (!efun) {
        CCLog("Efun error: %s", method.c_str());
        return nullptr;
    }
    m_funcSel->emplace(method, efun);
    return efun;
}

std::string CEfunction::callEfun(const char* name, const char* args) {
    const std::string call = name ? name : "";
    CCLog("iOS callEfun %s", call.c_str());
    // Only the named calls dispatch; a name of any other operation of this class is refused, so a script
    // cannot reach more than the calls listed in namedCall. Refused names are not looked up: they answer
    // "error" and leave no other trace.
    if (!namedCall(call + ":"))
        return "error";
    Efun efun = getEfun(call.c_str());
    return (this->*efun)(splitArgs(args ? args : ""));
}

void CEfunction::didReceiveRequest(const share::VoShareReq&) {}

void CEfunction::didReceiveResponse(const share::VoShareResp&) {}

std::string CEfunction::filter_chat(const std::vector<std::string>& parts) {
    return CChatFilter::getInstance()->filter(part(parts, 0));
}

std::string CEfunction::share_msg(const std::vector<std::string>& parts) {
    // The scripts always send all four; a share made of guesses is not sent to another app.
    if (parts.size() < 4) {
        CCLogTagged(LogLevel::Error, "share_msg",
                    "needs 4 parts (platform, scene, title, text), got %zu: nothing shared", parts.size());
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
