/*
 * Ties the game's application object to the host platform: while one lives it is both the shared
 * application and the one registered with the host. Its services pass language, idiom, URL and
 * pasteboard requests to the current HostPlatform. run starts the game and then the shared frame
 * driver. Text bound for the device is screened first: a URL must be pure ASCII and pasteboard
 * text valid UTF-8.
 */
#include "platform/CCApplication.h"

#include <string>

#include "platform/CCDirectorCaller.h"
#include "platform/host/interfaces/HostPlatform.h"

namespace tessera {

namespace {
// The most recently constructed application; only that same object's destructor clears it.
CCApplication* s_sharedApplication = nullptr;

// Strict UTF-8 check that rejects stray continuation bytes, overlong forms, surrogates and code
// points above U+10FFFF. A truncated sequence fails at the terminating NUL, since 0x00 is not a
// continuation byte, so the scan never reads past the string.
bool isValidUtf8(const char* s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        unsigned char c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra == 1 && c < 0xC2) || (extra == 3 && c > 0xF4))
            return false;
        unsigned int cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            // Example: the bytes C3 A9 give cp = (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (*p & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
    }
    return true;
}
}  // namespace

CCApplication::CCApplication() {
    s_sharedApplication = this;
    registerApplication(this);
}

// Only the current shared application unregisters, so destroying an older object leaves a newer
// one registered.
CCApplication::~CCApplication() {
    if (s_sharedApplication == this) {
        s_sharedApplication = nullptr;
        registerApplication(nullptr);
    }
}

CCApplication* CCApplication::sharedApplication() { return s_sharedApplication; }

int CCApplication::run() {
    if (applicationDidFinishLaunching())
        CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void CCApplication::setAnimationInterval(double interval) {
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

ccLanguageType CCApplication::getCurrentLanguage() {
    const host::DeviceProfile& profile = host::HostPlatform::current().profile();
    std::string id = profile.languages.empty() ? std::string("en") : profile.languages.front();
    // The language code is the identifier's first component ("zh-Hans-CN", "pt_BR", "ja-JP").
    std::string code = id.substr(0, id.find_first_of("-_@"));
    static const char* const codes[] = {"en", "zh", "fr", "it", "de", "es",
                                        "ru", "ko", "ja", "hu", "pt", "ar"};
    // The list's order matches ccLanguageType, so the index is the enum value: "pt_BR" gives "pt",
    // which is index 10, kLanguagePortuguese. An identifier with no separator is used whole.
    for (int i = 0; i < static_cast<int>(sizeof codes / sizeof codes[0]); ++i)
        if (code == codes[i])
            return static_cast<ccLanguageType>(i);
    return kLanguageEnglish;
}

TargetPlatform CCApplication::getTargetPlatform() {
    return host::HostPlatform::current().profile().idiom == host::DeviceProfile::Idiom::Pad ? kTargetIpad
                                                                                            : kTargetIphone;
}

void CCApplication::openURL(const char* url) {
    if (!url)
        return;
    for (const char* p = url; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return;  // not ASCII: nothing is opened
    host::HostPlatform::current().application().openURL(url);
}

bool CCApplication::launchApp(const char*) { return false; }

void CCApplication::setPasteboard(const char* text) {
    if (!text || !isValidUtf8(text))
        return;
    host::HostPlatform::current().application().setPasteboard(text);
}

}  // namespace tessera
