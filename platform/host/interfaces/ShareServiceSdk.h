#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessera::host {

// What the outside share SDKs (the messenger service's and the microblog service's) hand back when another
// app opens this one with a URL: a request from that app, or the answer to a share.
struct ShareServiceRequest {
    int type = 0;
};

struct ShareServiceResponse {
    // An answer to a send-message request (the only kind a share produces).
    bool sendMessage = true;
    // The service's own result code (0 success).
    int code = 0;
    std::string errorText;
    // The microblog service's user information of the answer and of its request, as text.
    std::string userInfo;
    std::string requestUserInfo;
};

// Hears what a share SDK delivers from handleOpenURL, during that call.
class ShareServiceDelegate {
public:
    virtual ~ShareServiceDelegate() = default;
    virtual void onServiceRequest(const ShareServiceRequest& request) = 0;
    virtual void onServiceResponse(const ShareServiceResponse& response) = 0;
};

// The messenger service's send-message request: a text, or an image message with its thumbnail. Absent
// optionals were not set; bytes are JPEG.
struct MessengerServiceRequest {
    enum Kind { kText, kMedia };
    Kind kind = kText;
    std::optional<std::string> text;  // text kind
    int scene = 0;
    std::optional<std::vector<unsigned char>> imageData;  // media kind: the image object
    std::optional<std::string> imageUrl;
    std::optional<std::vector<unsigned char>> thumbData;  // media kind: the message
    std::optional<std::string> description;
};

// The messenger service's share SDK: the calls the share kit needs of it. Main thread only.
class MessengerServiceSdk {
public:
    virtual ~MessengerServiceSdk() = default;
    // appId absent: the program's data file named none.
    virtual bool registerApp(const std::optional<std::string>& appId) = 0;
    virtual bool isAppInstalled() = 0;
    virtual bool sendReq(const MessengerServiceRequest& request) = 0;
    // A URL the service's app opened this program with; what it carries goes to the delegate.
    virtual bool handleOpenURL(const std::string& url, ShareServiceDelegate* delegate) = 0;
};

// The microblog service's send-message request: a message text and, for an image share, an image object
// (whose data may be absent).
struct MicroblogServiceRequest {
    std::optional<std::string> text;
    bool hasImage = false;
    std::optional<std::vector<unsigned char>> imageData;
};

// The microblog service's share SDK. Whether its app is installed is asked of the URL opener, not of the SDK.
// Main thread only.
class MicroblogServiceSdk {
public:
    virtual ~MicroblogServiceSdk() = default;
    virtual bool registerApp(const std::optional<std::string>& appKey) = 0;
    virtual bool sendRequest(const MicroblogServiceRequest& request) = 0;
    virtual bool handleOpenURL(const std::string& url, ShareServiceDelegate* delegate) = 0;
};

}  // namespace tessera::host
