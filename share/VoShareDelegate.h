#pragma once

#include <cstdint>
#include <string>

namespace tessera::share {

// A request a platform's app sent to this program.
struct VoShareReq {
    int32_t type = 0;
};

// A platform's answer to a share. code is the kit's: 0 success, -1 to -4 the platform's failures mapped
// (VoSharePlatform::messengerCode, microblogCode), -5 anything else.
struct VoShareResp {
    int32_t type = 0;
    int32_t code = 0;
    std::string errDescription;
};

// Hears requests and answers that come back from a platform's app through a URL it opened this program with.
// The objects live for the length of the call.
class VoShareDelegate {
public:
    virtual ~VoShareDelegate() = default;
    virtual void didReceiveRequest(const VoShareReq& request) = 0;
    virtual void didReceiveResponse(const VoShareResp& response) = 0;
};

}  // namespace tessera::share
