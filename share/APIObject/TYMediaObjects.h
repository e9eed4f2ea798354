#pragma once

#include "share/APIObject/TYObject.h"

namespace tessera::share {

// Size limits the messenger app accepts, inclusive. Texts are counted in UTF-16 units, data in bytes.
constexpr size_t kTYTitleLimit = 512;
constexpr size_t kTYDescriptionLimit = 1024;
constexpr size_t kTYThumbDataLimit = 65536;
constexpr size_t kTYFileDataLimit = 10485760;
constexpr size_t kTYUrlLimit = 10240;
constexpr size_t kTYExtInfoLimit = 2048;

// The media object of a media message: one of the five classes below, told apart by mediaType. Fields are
// public; objects are shared (a message and its sender may hold the same one). Main thread only.
class TYMediaObject : public TYObject {
public:
    virtual int mediaType() const = 0;
    // "image", "music", "webpage", "video" or "appExtend": names the object in its message's reports.
    virtual const char* kindName() const = 0;
    virtual TYPlist encodeToNSDict() const = 0;
    // Reads only the object's own keys.
    virtual void decodeFromNSDict(plist_t dict) = 0;
    // Tests the limits; a failure is reported through the shared manager's log.
    bool isValid();
    // The same, reporting through `manager`.
    virtual bool isValidReportingTo(TYAPIManager& manager) = 0;

    // A new empty object of the class of that "mediaType" (1 to 5), or null.
    static std::shared_ptr<TYMediaObject> objectForType(int64_t mediaType);

protected:
    // The dictionary with "mediaType" set.
    TYPlist newDictionary() const;
};

class TYImageObject : public TYMediaObject {
public:
    static std::shared_ptr<TYImageObject> object() { return std::make_shared<TYImageObject>(); }
    TYData imageData;
    TYText imageUrl;

    const char* className() const override { return "TYImageObject"; }
    std::string stringifyToJSONString() const override;
    int mediaType() const override { return 1; }
    const char* kindName() const override { return "image"; }
    TYPlist encodeToNSDict() const override;
    void decodeFromNSDict(plist_t dict) override;
    bool isValidReportingTo(TYAPIManager& manager) override;
};

class TYMusicObject : public TYMediaObject {
public:
    static std::shared_ptr<TYMusicObject> object() { return std::make_shared<TYMusicObject>(); }
    TYText musicUrl;
    TYText musicLowBandUrl;
    TYText musicDataUrl;
    TYText musicLowBandDataUrl;

    const char* className() const override { return "TYMusicObject"; }
    std::string stringifyToJSONString() const override;
    int mediaType() const override { return 2; }
    const char* kindName() const override { return "music"; }
    TYPlist encodeToNSDict() const override;
    void decodeFromNSDict(plist_t dict) override;
    bool isValidReportingTo(TYAPIManager& manager) override;
};

class TYAppExtendObject : public TYMediaObject {
public:
    static std::shared_ptr<TYAppExtendObject> object() { return std::make_shared<TYAppExtendObject>(); }
    TYText url;
    TYText extInfo;
    TYData fileData;

    const char* className() const override { return "TYAppExtendObject"; }
    std::string stringifyToJSONString() const override;
    int mediaType() const override { return 3; }
    const char* kindName() const override { return "appExtend"; }
    TYPlist encodeToNSDict() const override;
    void decodeFromNSDict(plist_t dict) override;
    bool isValidReportingTo(TYAPIManager& manager) override;
};

class TYWebpageObject : public TYMediaObject {
public:
    static std::shared_ptr<TYWebpageObject> object() { return std::make_shared<TYWebpageObject>(); }
    TYText webpageUrl;

    const char* className() const override { return "TYWebpageObject"; }
    std::string stringifyToJSONString() const override;
    int mediaType() const override { return 4; }
    const char* kindName() const override { return "webpage"; }
    TYPlist encodeToNSDict() const override;
    void decodeFromNSDict(plist_t dict) override;
    bool isValidReportingTo(TYAPIManager& manager) override;
};

class TYVideoObject : public TYMediaObject {
public:
    static std::shared_ptr<TYVideoObject> object() { return std::make_shared<TYVideoObject>(); }
    TYText videoUrl;
    TYText videoLowBandUrl;

    const char* className() const override { return "TYVideoObject"; }
    std::string stringifyToJSONString() const override;
    int mediaType() const override { return 5; }
    const char* kindName() const override { return "video"; }
    TYPlist encodeToNSDict() const override;
    void decodeFromNSDict(plist_t dict) override;
    bool isValidReportingTo(TYAPIManager& manager) override;
};

}  // namespace tessera::share
