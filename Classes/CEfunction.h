#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "share/VoShareDelegate.h"

namespace tessera {

// The scripts' named native calls: one name and one argument text in, one text out, without a binding per
// call. The argument text is UTF-8 made of parts joined by kEfunSeparator. The calls:
//   "filter_chat"        part 0 through the chat filter: "" when blocked, else the masked text
//   "share_msg"          parts platform key ("Weixin", "Weibo", "Tallyo"), scene (decimal), title, text: the
//                        text is handed to that platform's app (nothing with fewer than four parts);
//                        answers ""
//   "has_share_platform" "1" when the app of platform key part 0 is installed, else ""
// Any other name answers "error" and does nothing. One object for the whole run, made on first use. It is
// also a share-kit delegate that ignores what comes back from a platform's app. Main thread only.
class CEfunction : public share::VoShareDelegate {
public:
    static CEfunction* getInstance();

    // A named call's method.
    using Efun = std::string (CEfunction::*)(const std::vector<std::string>& parts);

    // The method of the named call `name` (null counts as empty), looked up under "name:" and kept in a cache
    // made at first use, so each name is resolved once. Null, with the line "Efun error: name:", when no
    // named call has that name.
    Efun getEfun(const char* name);
    // How many names the cache holds (0 before its first use).
    size_t cachedEfunCount() const { return m_funcSel ? m_funcSel->size() : 0; }

    // Null name or arguments count as empty texts.
    std::string callEfun(const char* name, const char* args);

    // Backspace, line feed, backspace.
    static constexpr const char* kEfunSeparator = "\x08\x0A\x08";

    // The parts in order: "" gives one empty part, a trailing separator an empty last part. Text that is not
    // UTF-8 gives no parts (logged).
    static std::vector<std::string> splitArgs(const std::string& args);

    // share::VoShareDelegate: nothing of a share's outcome reaches the scripts.
    void didReceiveRequest(const share::VoShareReq& request) override;
    void didReceiveResponse(const share::VoShareResp& response) override;

    CEfunction(const CEfunction&) = delete;
    CEfunction& operator=(const CEfunction&) = delete;

private:
    CEfunction() = default;
    ~CEfunction() override = default;

    std::string filter_chat(const std::vector<std::string>& parts);
    std::string share_msg(const std::vector<std::string>& parts);
    std::string has_share_platform(const std::vector<std::string>& parts);

    // The named call of a method name ("filter_chat:"), or null.
    static Efun namedCall(const std::string& method);

    // "name:" to method.
    std::unique_ptr<std::unordered_map<std::string, Efun>> m_funcSel;
};

}  // namespace tessera
