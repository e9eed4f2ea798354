#pragma once

#include <optional>
#include <string>

namespace tessera {

// What the scripts learn about the device and its connection (the device-information calls of the services
// facade). Nothing is cached except the stored device identifier. A text the device cannot give in the
// encoding a call hands out (ASCII or UTF-8, as noted) is nullopt, which the facade hands to Lua as nil.
// Main thread only.
class DeviceInfo {
public:
    // The Wi-Fi interface's ("en0") link-layer address as 12 upper-case hex digits (ASCII); nullopt when it
    // cannot be read (the failing step is printed to standard output).
    static std::optional<std::string> getMac();
    // The device model identifier (ASCII).
    static std::optional<std::string> getBuild();
    // The operating system's name and version (ASCII).
    static std::optional<std::string> getOs();
    static std::optional<std::string> getSoftwareVersion();
    // "WIFI", "WWAN" or "NO_NETWORK", from the reachability of the IPv4 any-address (logged).
    static std::string getNetworType();
    // The carrier's name (UTF-8); the empty text without a carrier that reports a network code; nullopt for a
    // carrier without a name.
    static std::optional<std::string> getMobileType();
    // Mobile country code then network code, or the empty text.
    static std::string carrierCode();
    // The advertising identifier, else the MAC address, else the identifier stored under the user default
    // "my_udid" (made and stored on first need: a new upper-case UUID text, written at once).
    static std::optional<std::string> deviceIdentifier();
    // The carrier code, "#" and the device identifier (UTF-8); nullopt when the identifier is.
    static std::optional<std::string> getIMEI();
    static const char* getPhone() { return "unsupport"; }
    static const char* getAvailMem() { return "536870912"; }

    // The network decision on reachability flags (platform/host/interfaces/DeviceFacts.h numbering).
    static const char* networkTypeForFlags(unsigned int flags);
    // Forgets the stored identifier read this run, as a new run of the program starts without it (tests).
    static void forgetStoredIdentifier();
};

}  // namespace tessera
