#pragma once

#include <string>
#include <vector>

namespace tessera {

// The scripts' named native calls: one name and one argument text in, one text out, without a binding per
// call. The argument text is UTF-8 made of parts joined by kEfunSeparator. The calls:
//   "filter_chat"        part 0 through the chat filter: "" when blocked, else the masked text
//   "share_msg"          parts platform key ("Weixin", "Weibo", "Tallyo"), scene (decimal), title, text: the
//                        text is handed to that platform's app; answers ""
//   "has_share_platform" "1" when the app of platform key part 0 is installed, else ""
// Any other name answers "error" and does nothing. One object for the whole run, made on first use. Main
// thread only.
class CEfunction {
public:
    static CEfunction* getInstance();

    // Null name or arguments count as empty texts.
    std::string callEfun(const char* name, const char* args);

    // Backspace, line feed, backspace.
    static constexpr const char* kEfunSeparator = "\x08\x0A\x08";

    // The parts in order: "" gives one empty part, a trailing separator an empty last part. Text that is not
    // UTF-8 gives no parts (logged).
    static std::vector<std::string> splitArgs(const std::string& args);

    CEfunction(const CEfunction&) = delete;
    CEfunction& operator=(const CEfunction&) = delete;

private:
    CEfunction() = default;

    std::string filter_chat(const std::vector<std::string>& parts);
    std::string share_msg(const std::vector<std::string>& parts);
    std::string has_share_platform(const std::vector<std::string>& parts);
};

}  // namespace tessera
