#pragma once

// How the platform library fails: it never throws. A stand-in or service that cannot do what it is asked
// (no window, a file it cannot read or write, a refused setting) logs one line through the engine log and
// answers false, null or an empty value; a missing window falls back to headless. The texts the services
// print as the device does stay as they are.

#include "engine/CCApplicationProtocol.h"

namespace tessera {

enum ccLanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
};

enum TargetPlatform {
    kTargetWindows = 0,
    kTargetLinux,
    kTargetMacOS,
    kTargetAndroid,
    kTargetIphone,
    kTargetIpad,
    kTargetBlackBerry,
};

// The application object: the game's AppDelegate derives from it. While one lives it is the shared
// application (sharedApplication), which the director asks for frame intervals. Main thread only.
class CCApplication : public CCApplicationProtocol {
public:
    CCApplication();
    ~CCApplication() override;

    // The game's start-up step; true when the frame loop should start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Passes the interval to the shared frame driver.
    void setAnimationInterval(double interval) override;
    // From the first preferred language; languages not listed answer English.
    virtual ccLanguageType getCurrentLanguage();
    // Pad or phone, by the device's idiom (phone when the device cannot tell).
    virtual TargetPlatform getTargetPlatform();
    // Asks the device to open the URL (ASCII text); text that is not a URL opens nothing.
    virtual void openURL(const char* url);
    // Does nothing; false.
    virtual bool launchApp(const char* name);
    // Makes the UTF-8 text the pasteboard's string; invalid UTF-8 leaves the pasteboard as it was.
    virtual void setPasteboard(const char* text);

    // Runs the start-up step and, when it succeeds, starts the frame driver; always 0.
    int run();

    // The living application object, or null.
    static CCApplication* sharedApplication();
};

}  // namespace tessera
