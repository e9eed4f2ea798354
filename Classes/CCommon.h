#pragma once

// How Classes fails: it never throws. A call the services refuse answers as the service does (false, null or
// an empty text); malformed named calls from scripts log one line and do nothing.

namespace tessera {

// The one door through which the scripts reach the device services: device and network facts, the device
// identifier, alarms (local notifications), the in-game web page, the QR scanner, purchases and the named
// native calls. Statics only, each forwarding to its service. Texts handed out are autoreleased engine
// strings, valid until the current frame's pool drains; null where the service has no text (getMac when the
// MAC cannot be read, getMobileType for a carrier without a name, and the device texts a device cannot give
// in their encoding). Main thread only.
class CCommon {
public:
    // The carrier code, "#" and the device identifier (UTF-8).
    static const char* getIMEI();
    // The device model identifier (ASCII).
    static const char* getBuild();
    // The Wi-Fi interface's address as 12 upper-case hex digits (ASCII).
    static const char* getMac();
    // The operating system's version and name (ASCII).
    static const char* getSoftwareVersion();
    static const char* getOs();
    // Always "unsupport".
    static const char* getPhone();
    // Always "536870912".
    static const char* getAvailMem();
    // Opens the in-game web page over the running scene; a null text opens nothing.
    static void openInnerUrl(const char* url, const char* title);
    // One empty object for the whole run; nothing reads from it.
    static CCommon* sharedCommon();
    // The carrier's name (UTF-8), or the empty text without a carrier.
    static const char* getMobileType();
    // "WIFI", "WWAN" or "NO_NETWORK".
    static const char* getNetworType();
    // Presents the QR scanner; the decoded text reaches the scripts' ApplicationScannerResult.
    static void openScanner();
    // Schedules the alarm (see LocalNotifications) and answers the key.
    static int setAlarm(int key, int fireTime, const char* json, int repeat);
    static void stopAlarm(int key);
    // The named native call's answer (UTF-8); a null name or argument counts as the empty text.
    static const char* efun(const char* name, const char* args);
    // Starts a purchase straight at the payment queue; always 0 (a null id buys nothing).
    static int purchaseProduct(const char* productId);

    CCommon(const CCommon&) = delete;
    CCommon& operator=(const CCommon&) = delete;

private:
    CCommon() = default;
};

}  // namespace tessera

struct lua_State;
// The script package of CCommon (both generated from CCommon.pkg); luaopen_CCommon runs the first and
// returns 1.
int tolua_CCommon_open(lua_State* L);
int luaopen_CCommon(lua_State* L);
