#pragma once

#include "share/APIObject/TYMediaObjects.h"

namespace tessera {
class CCImage;
}

namespace tessera::share {

// A media message: title, description, JPEG thumbnail and at most one media object. Fields are public.
// Main thread only.
class TYMediaMessage : public TYObject {
public:
    static std::shared_ptr<TYMediaMessage> message() { return std::make_shared<TYMediaMessage>(); }

    TYText title;
    TYText description;
    TYData thumbData;
    std::shared_ptr<TYMediaObject> mediaObject;

    // Stores the image as JPEG at quality 0.75 in thumbData; null or an image that does not encode leaves
    // thumbData as it was. The size is not tested here.
    void setThumbImage(CCImage* image);

    const char* className() const override { return "TYMediaMessage"; }
    std::string stringifyToJSONString() const override;
    TYPlist encodeToNSDict() const;
    // A "mediaObject" whose "mediaType" is not 1 to 5 leaves the media object absent.
    void decodeFromNSDict(plist_t dict);
    // Tests the limits, then the media object's; a failure is reported through the shared manager's log.
    bool isValid();
    bool isValidReportingTo(TYAPIManager& manager);
};

}  // namespace tessera::share
