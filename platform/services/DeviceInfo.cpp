/*
 * Answers device facts from the host's DeviceFacts, filtered by encoding: system texts must be
 * ASCII, and carrier and identifier texts well-formed UTF-8, or the answer is empty. The network
 * type is derived from reachability flags. The device identifier is the advertising identifier,
 * else the en0 link address, else a UUID stored in the user defaults and cached per process until
 * forgetStoredIdentifier.
 */
#include "platform/services/DeviceInfo.h"

#include <uuid/uuid.h>

#include <cctype>
#include <cstdio>

#include "engine/base/CCLog.h"
#include "engine/base/ccUTF8.h"
#include "platform/CCUserDefault.h"
#include "platform/host/interfaces/DeviceFacts.h"
#include "platform/host/interfaces/HostPlatform.h"

namespace tessera {

namespace {

using host::DeviceFacts;

const char kStoredIdentifierKey[] = "my_udid";

host::DeviceFacts& facts() { return host::HostPlatform::current().deviceFacts(); }

bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

std::optional<std::string> ascii(std::string text) {
    if (!isAscii(text))
        return std::nullopt;
    return text;
}

std::optional<std::string> utf8(std::string text) {
    if (!ccIsWellFormedUTF8(text.data(), text.size()))
        return std::nullopt;
    return text;
}

std::string newUuidText() {
    uuid_t id;
    uuid_generate(id);
    // The 36 characters of an unparsed UUID plus the terminator.
    char text[37];
    uuid_unparse_upper(id, text);
    return text;
}

// The identifier read from the user defaults the first time the stored path runs in this process.
std::optional<std::string>& cachedStoredIdentifier() {
    // Reset by forgetStoredIdentifier, so the next call reads the user defaults again.
    static std::optional<std::string> cached;
    return cached;
}

}  // namespace

std::optional<std::string> DeviceInfo::getMac() {
    DeviceFacts::LinkAddress a = facts().linkAddress("en0");
    // The failures print their texts as written, "/n" included.
    switch (a.status) {
    case DeviceFacts::LinkAddressStatus::Ok:
        break;
    case DeviceFacts::LinkAddressStatus::NoInterface:
        std::printf("Error: if_nametoindex error/n");
        std::fflush(stdout);
        return std::nullopt;
    case DeviceFacts::LinkAddressStatus::SizeQueryFailed:
        std::printf("Error: sysctl, take 1/n");
        std::fflush(stdout);
        return std::nullopt;
    case DeviceFacts::LinkAddressStatus::NoMemory:
        std::printf("Could not allocate memory. error!/n");
        std::fflush(stdout);
        return std::nullopt;
    case DeviceFacts::LinkAddressStatus::ListQueryFailed:
        std::printf("Error: sysctl, take 2");
        std::fflush(stdout);
        return std::nullopt;
    }
    // Twelve hex digits plus the terminator: bytes 00 1a 2b 3c 4d 5e give "001A2B3C4D5E" after
    // uppercasing.
    char text[13];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", a.bytes[0], a.bytes[1], a.bytes[2],
                  a.bytes[3], a.bytes[4], a.bytes[5]);
    std::string mac = text;
    for (char& c : mac)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return mac;
}

std::optional<std::string> DeviceInfo::getBuild() { return ascii(facts().machine()); }

std::optional<std::string> DeviceInfo::getOs() { return ascii(facts().systemName()); }

std::optional<std::string> DeviceInfo::getSoftwareVersion() { return ascii(facts().systemVersion()); }

// Unreachable or cellular decide at once. A required connection still counts as Wi-Fi when it is
// made on traffic or demand without intervention:
// Reachable|ConnectionRequired|OnDemand|InterventionRequired gives "NO_NETWORK".
const char* DeviceInfo::networkTypeForFlags(unsigned int flags) {
    using namespace host;
    if (!(flags & kReachabilityReachable))
        return "NO_NETWORK";
    if (flags & kReachabilityIsWWAN)
        return "WWAN";
    if (!(flags & kReachabilityConnectionRequired))
        return "WIFI";
    if ((flags & (kReachabilityConnectionOnTraffic | kReachabilityConnectionOnDemand)) &&
        !(flags & kReachabilityInterventionRequired))
        return "WIFI";
    return "NO_NETWORK";
}

std::string DeviceInfo::getNetworType() {
    using namespace host;
    std::optional<uint32_t> read = facts().reachabilityFlags();
    if (!read)
        return "NO_NETWORK";
    const uint32_t f = *read;
    // A set flag prints its letter, a clear one prints "-".
    auto mark = [f](uint32_t bit, char letter) { return (f & bit) ? letter : '-'; };
    CCLog("Reachability Flag Status: %c%c %c%c%c%c%c%c%c %s\n", mark(kReachabilityIsWWAN, 'W'),
          mark(kReachabilityReachable, 'R'), mark(kReachabilityTransientConnection, 't'),
          mark(kReachabilityConnectionRequired, 'c'), mark(kReachabilityConnectionOnTraffic, 'C'),
          mark(kReachabilityInterventionRequired, 'i'), mark(kReachabilityConnectionOnDemand, 'D'),
          mark(kReachabilityIsLocalAddress, 'l'), mark(kReachabilityIsDirect, 'd'), "networkStatusForFlags");
    return networkTypeForFlags(f);
}

std::optional<std::string> DeviceInfo::getMobileType() {
    std::optional<host::Carrier> carrier = facts().carrier();
    // No carrier or no network code gives a present empty text; a carrier with a code but no name,
    // or a name that is not UTF-8, gives nothing.
    if (!carrier || !carrier->mobileNetworkCode)
        return std::string();
    if (!carrier->name)
        return std::nullopt;
    return utf8(*carrier->name);
}

std::string DeviceInfo::carrierCode() {
    std::optional<host::Carrier> carrier = facts().carrier();
    if (!carrier || !carrier->mobileCountryCode || !carrier->mobileNetworkCode)
        return std::string();
    // Country code then network code: "460" + "01" gives "46001".
    return *carrier->mobileCountryCode + *carrier->mobileNetworkCode;
}

std::optional<std::string> DeviceInfo::deviceIdentifier() {
    // An advertising identifier that is not UTF-8 gives nothing; the other sources are not tried.
    if (std::optional<std::string> advertising = facts().advertisingIdentifier())
        return utf8(*advertising);
    if (getMac())
        return getMac();
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    // A UUID is made only when the key is empty, so it is created once and then kept.
    if (defaults->getStringForKey(kStoredIdentifierKey, "").empty()) {
        defaults->setStringForKey(kStoredIdentifierKey, newUuidText());
        // The identifier must survive a run that ends without the store being written on exit.
        defaults->flush();
    }
    std::optional<std::string>& cached = cachedStoredIdentifier();
    if (!cached)
        cached = defaults->getStringForKey(kStoredIdentifierKey, "");
    return utf8(*cached);
}

std::optional<std::string> DeviceInfo::getIMEI() {
    std::optional<std::string> id = deviceIdentifier();
    if (!id)
        return std::nullopt;
    // Example "46001#<identifier>"; without a carrier code the answer starts with "#".
    return carrierCode() + "#" + *id;
}

void DeviceInfo::forgetStoredIdentifier() { cachedStoredIdentifier().reset(); }

}  // namespace tessera
