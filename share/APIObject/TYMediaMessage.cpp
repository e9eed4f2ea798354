/*
 * Implements the media message. setThumbImage turns an RGBA image into a JPEG thumbnail, and
 * encode and decode move the fields along with a nested "mediaObject" dictionary.
 * isValidReportingTo tests the message's own limits before handing over to the media object's
 * test. Decoding picks the media object's class from its "mediaType" key, which that object's own
 * encode writes.
 */
#include "share/APIObject/TYMediaMessage.h"

#include <cstdio>

#include "engine/render/CCImage.h"
#include "engine/render/CCImageCodecs.h"
#include "share/APIManager/TYAPIManager.h"

namespace tessera::share {

void TYMediaMessage::setThumbImage(CCImage* image) {
    if (!image || !image->getData() || image->getWidth() == 0 || image->getHeight() == 0)
        return;
    const unsigned width = image->getWidth();
    const unsigned height = image->getHeight();
    const unsigned char* rgba = image->getData();
    // JPEG has no alpha: premultiplied colours are the image over black, straight ones are kept as they are.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    std::vector<unsigned char> jpeg;
    if (ccEncodeJpeg(rgb.data(), width, height, 75, jpeg))
        thumbData = std::move(jpeg);
}

std::string TYMediaMessage::stringifyToJSONString() const {
    return "{title:" + tyTextOrNil(title) + ",desc:" + tyTextOrNil(description) + "}";
}

TYPlist TYMediaMessage::encodeToNSDict() const {
    TYPlist dict(plist_new_dict());
    tySetText(dict.get(), "title", title);
    tySetText(dict.get(), "description", description);
    tySetData(dict.get(), "thumbData", thumbData);
    if (mediaObject)
        plist_dict_set_item(dict.get(), "mediaObject", mediaObject->encodeToNSDict().release());
    return dict;
}

void TYMediaMessage::decodeFromNSDict(plist_t dict) {
    title = tyReadText(dict, "title");
    description = tyReadText(dict, "description");
    thumbData = tyReadData(dict, "thumbData");
    // Cleared first, so a dictionary without "mediaObject" leaves no earlier object behind.
    mediaObject.reset();
    if (plist_t nested = tyReadDictionary(dict, "mediaObject")) {
        mediaObject = TYMediaObject::objectForType(tyReadInteger64(nested, "mediaType"));
        if (mediaObject)
            mediaObject->decodeFromNSDict(nested);
    }
}

bool TYMediaMessage::isValid() { return isValidReportingTo(TYAPIManager::sharedManager()); }

bool TYMediaMessage::isValidReportingTo(TYAPIManager& manager) {
    // With no media object the kind is empty, so a report begins with a space, for example " title
    // 600 > 512".
    const std::string kind = mediaObject ? mediaObject->kindName() : "";
    auto report = [&](const char* field, size_t length, size_t limit) {
        char text[200];
        std::snprintf(text, sizeof text, "%s %s %lu > %d", kind.c_str(), field,
                      static_cast<unsigned long>(length), static_cast<int>(limit));
        manager.log(text, this);
        return false;
    };
    // Checks stop at the first failure, so each call logs at most one report. Example: an image
    // kind with a 600-unit title logs "image title 600 > 512".
    if (title && tyUTF16Length(*title) > kTYTitleLimit)
        return report("title", tyUTF16Length(*title), kTYTitleLimit);
    if (description && tyUTF16Length(*description) > kTYDescriptionLimit)
        return report("description", tyUTF16Length(*description), kTYDescriptionLimit);
    if (thumbData && thumbData->size() > kTYThumbDataLimit)
        return report("thumbData", thumbData->size(), kTYThumbDataLimit);
    // An image object (mediaType 1) also needs a thumbnail; the size test above has already run,
    // so only absence is left to catch here.
    if (mediaObject && mediaObject->mediaType() == 1 && !thumbData) {
        manager.log("image thumbData == nil", this);
        return false;
    }
    return mediaObject ? mediaObject->isValidReportingTo(manager) : true;
}

}  // namespace tessera::share
