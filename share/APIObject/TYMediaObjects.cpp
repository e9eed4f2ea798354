/*
 * Implements the five media object kinds. objectForType and each class's mediaType agree on the
 * codes 1 to 5, and newDictionary writes that code, so an object encoded here decodes back into
 * the same class. Image wants data or a URL within limits, music and video want any one usable
 * URL, app-extend wants a usable url or extInfo or bounded file data, and a web page wants its one
 * URL. Each failure logs one line through the given manager.
 */
#include "share/APIObject/TYMediaObjects.h"

#include <cstdio>

#include "share/APIManager/TYAPIManager.h"

namespace tessera::share {

namespace {

// "<field> %lu > %d" filled with the length and the limit.
std::string tooLong(const char* field, size_t length, size_t limit) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %lu > %d", field, static_cast<unsigned long>(length),
                  static_cast<int>(limit));
    // snprintf truncates to the 160-byte buffer, so an overlong field name shortens the report
    // instead of overrunning it.
    return text;
}

bool urlPasses(const TYText& url, size_t limit) {
    // A URL passes only when it is present, non-empty and within the limit in UTF-16 units; an
    // empty string counts as missing.
    return url && !url->empty() && tyUTF16Length(*url) <= limit;
}

}  // namespace

bool TYMediaObject::isValid() { return isValidReportingTo(TYAPIManager::sharedManager()); }

// Returns an empty object; the caller decodes its fields afterwards.
std::shared_ptr<TYMediaObject> TYMediaObject::objectForType(int64_t mediaType) {
    switch (mediaType) {
    case 1:
        return TYImageObject::object();
    case 2:
        return TYMusicObject::object();
    case 3:
        return TYAppExtendObject::object();
    case 4:
        return TYWebpageObject::object();
    case 5:
        return TYVideoObject::object();
    default:
        return nullptr;
    }
}

// Every encodeToNSDict in this file starts from here, so "mediaType" always goes into the
// dictionary.
TYPlist TYMediaObject::newDictionary() const {
    TYPlist dict(plist_new_dict());
    tySetInteger(dict.get(), "mediaType", mediaType());
    return dict;
}

// Image.

std::string TYImageObject::stringifyToJSONString() const {
    return "{imageUrl:" + tyTextOrNil(imageUrl) + "}";
}

TYPlist TYImageObject::encodeToNSDict() const {
    TYPlist dict = newDictionary();
    tySetText(dict.get(), "imageUrl", imageUrl);
    tySetData(dict.get(), "imageData", imageData);
    return dict;
}

void TYImageObject::decodeFromNSDict(plist_t dict) {
    // mediaType is not read here; the caller has already chosen the class from it.
    imageUrl = tyReadText(dict, "imageUrl");
    imageData = tyReadData(dict, "imageData");
}

bool TYImageObject::isValidReportingTo(TYAPIManager& manager) {
    // Either source is enough, but each one present must then fit its own limit, tested data
    // first.
    if (!imageData && !imageUrl) {
        manager.log("imageUrl & imageData == nil", this);
        return false;
    }
    if (imageData && imageData->size() > kTYFileDataLimit) {
        manager.log(tooLong("imageData", imageData->size(), kTYFileDataLimit), this);
        return false;
    }
    // An empty URL passes here, unlike in the URL tests of the other kinds.
    if (imageUrl && tyUTF16Length(*imageUrl) > kTYUrlLimit) {
        manager.log(tooLong("imagUrl", tyUTF16Length(*imageUrl), kTYUrlLimit), this);
        return false;
    }
    return true;
}

// Music.

std::string TYMusicObject::stringifyToJSONString() const {
    return "{musicUrl:" + tyTextOrNil(musicUrl) + ",musicDataUrl:" + tyTextOrNil(musicDataUrl) +
           ",musicLowBandUrl:" + tyTextOrNil(musicLowBandUrl) +
           ",musicLowBandDataUrl:" + tyTextOrNil(musicLowBandDataUrl) + "}";
}

TYPlist TYMusicObject::encodeToNSDict() const {
    TYPlist dict = newDictionary();
    tySetText(dict.get(), "musicUrl", musicUrl);
    tySetText(dict.get(), "musicDataUrl", musicDataUrl);
    tySetText(dict.get(), "musicLowBandUrl", musicLowBandUrl);
    tySetText(dict.get(), "musicLowBandDataUrl", musicLowBandDataUrl);
    return dict;
}

void TYMusicObject::decodeFromNSDict(plist_t dict) {
    musicUrl = tyReadText(dict, "musicUrl");
    musicDataUrl = tyReadText(dict, "musicDataUrl");
    musicLowBandUrl = tyReadText(dict, "musicLowBandUrl");
    musicLowBandDataUrl = tyReadText(dict, "musicLowBandDataUrl");
}

bool TYMusicObject::isValidReportingTo(TYAPIManager& manager) {
    // Any one usable URL of the four is enough, and the test stops at the first that passes.
    if (urlPasses(musicUrl, kTYUrlLimit) || urlPasses(musicLowBandUrl, kTYUrlLimit) ||
        urlPasses(musicDataUrl, kTYUrlLimit) || urlPasses(musicLowBandDataUrl, kTYUrlLimit))
        return true;
    // On failure the report names only musicLowBandDataUrl, whichever URL was at fault. Example:
    // all others absent and that one at 10241 units logs "musicLowBandDataUrl 10241 > 10240".
    if (!musicLowBandDataUrl || musicLowBandDataUrl->empty())
        manager.log("musicLowBandDataUrl == nil!", this);
    else
        manager.log(tooLong("musicLowBandDataUrl", tyUTF16Length(*musicLowBandDataUrl), kTYUrlLimit), this);
    return false;
}

// App-extend.

std::string TYAppExtendObject::stringifyToJSONString() const {
    return "{url:" + tyTextOrNil(url) + ",extInfo:" + tyTextOrNil(extInfo) + "}";
}

TYPlist TYAppExtendObject::encodeToNSDict() const {
    TYPlist dict = newDictionary();
    tySetText(dict.get(), "url", url);
    tySetText(dict.get(), "extInfo", extInfo);
    tySetData(dict.get(), "fileData", fileData);
    return dict;
}

void TYAppExtendObject::decodeFromNSDict(plist_t dict) {
    url = tyReadText(dict, "url");
    extInfo = tyReadText(dict, "extInfo");
    fileData = tyReadData(dict, "fileData");
}

bool TYAppExtendObject::isValidReportingTo(TYAPIManager& manager) {
    if (urlPasses(url, kTYUrlLimit) || urlPasses(extInfo, kTYExtInfoLimit))
        return true;
    // Data alone passes even when empty: a present zero-byte fileData is accepted.
    if (fileData && fileData->size() <= kTYFileDataLimit)
        return true;
    // At this point fileData is either absent or over 10485760 bytes; faults in url and extInfo go
    // unreported.
    if (!fileData)
        manager.log("fileData == nil!", this);
    else
        manager.log(tooLong("fileData", fileData->size(), kTYFileDataLimit), this);
    return false;
}

// Web page.

std::string TYWebpageObject::stringifyToJSONString() const {
    return "{webpageUrl:" + tyTextOrNil(webpageUrl) + "}";
}

TYPlist TYWebpageObject::encodeToNSDict() const {
    TYPlist dict = newDictionary();
    tySetText(dict.get(), "webpageUrl", webpageUrl);
    return dict;
}

void TYWebpageObject::decodeFromNSDict(plist_t dict) { webpageUrl = tyReadText(dict, "webpageUrl"); }

bool TYWebpageObject::isValidReportingTo(TYAPIManager& manager) {
    // An empty URL fails with the same report as an absent one.
    if (!webpageUrl || webpageUrl->empty()) {
        manager.log("webpageUrl nil!", this);
        return false;
    }
    size_t length = tyUTF16Length(*webpageUrl);
    if (length > kTYUrlLimit) {
        manager.log(tooLong("webpageUrl", length, kTYUrlLimit), this);
        return false;
    }
    return true;
}

// Video.

std::string TYVideoObject::stringifyToJSONString() const {
    return "{videoUrl:" + tyTextOrNil(videoUrl) + ",videoLowBandUrl:" + tyTextOrNil(videoLowBandUrl) + "}";
}

TYPlist TYVideoObject::encodeToNSDict() const {
    TYPlist dict = newDictionary();
    tySetText(dict.get(), "videoUrl", videoUrl);
    tySetText(dict.get(), "videoLowBandUrl", videoLowBandUrl);
    return dict;
}

void TYVideoObject::decodeFromNSDict(plist_t dict) {
    videoUrl = tyReadText(dict, "videoUrl");
    videoLowBandUrl = tyReadText(dict, "videoLowBandUrl");
}

bool TYVideoObject::isValidReportingTo(TYAPIManager& manager) {
    if (urlPasses(videoUrl, kTYUrlLimit) || urlPasses(videoLowBandUrl, kTYUrlLimit))
        return true;
    // As with music, only the low-band URL is named in the report.
    if (!videoLowBandUrl || videoLowBandUrl->empty())
        manager.log("videoLowBandUrl == nil", this);
    else
        manager.log(tooLong("videoLowBandUrl", tyUTF16Length(*videoLowBandUrl), kTYUrlLimit), this);
    return false;
}

}  // namespace tessera::share
