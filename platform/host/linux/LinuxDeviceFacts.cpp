/*
 * Answers device questions on a Linux host from getifaddrs and the device profile, unless a test
 * has set the answer through the tell methods. When nothing has been told, linkAddress and
 * reachabilityFlags read a fresh interface list on each call and free it before returning.
 * Counters record how often the link address and the advertising identifier were asked for.
 */
#include "platform/host/linux/LinuxDeviceFacts.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "platform/host/interfaces/HostSettings.h"

namespace tessera::host {

namespace {

bool isLoopback(const ifaddrs* a) { return (a->ifa_flags & IFF_LOOPBACK) != 0; }

// Matches on the name's prefix only, so "wwan0" and "ppp1" both count as modems; a name shorter
// than the prefix never matches.
bool isCellularModem(const char* name) {
    for (const char* prefix : {"wwan", "wwp", "ppp", "rmnet"})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

// The 6-byte hardware address of an AF_PACKET entry, when it has one.
bool hardwareAddress(const ifaddrs* a, std::array<uint8_t, 6>* out) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET)
        return false;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    // Entries that report any other address length are skipped rather than copied in part.
    if (ll->sll_halen != 6)
        return false;
    std::memcpy(out->data(), ll->sll_addr, 6);
    return true;
}

}  // namespace

LinuxDeviceFacts::LinuxDeviceFacts(const DeviceProfile& profile) : m_profile(profile) {}

std::string LinuxDeviceFacts::systemVersion() {
    char text[32];
    // %g keeps up to six significant digits and drops trailing zeros, so a version of 17.0 reads
    // "17" and 16.4 reads "16.4".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(m_profile.systemVersion));
    return text;
}

std::optional<std::string> LinuxDeviceFacts::advertisingIdentifier() {
    ++advertisingIdentifierQueries;
    return m_advertisingIdentifier;
}

DeviceFacts::LinkAddress LinuxDeviceFacts::linkAddress(const std::string& interfaceName) {
    ++linkAddressQueries;
    // A told address is returned as it is, without reading the system.
    if (m_linkAddress)
        return *m_linkAddress;
    LinkAddress result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        result.status = LinkAddressStatus::ListQueryFailed;
        return result;
    }
    std::string wanted = interfaceName;
    bool anyWifi = false;
    // "en0" maps to TESSERA_WIFI_INTERFACE; when that setting is empty, the first entry that is
    // not loopback and has a 6-byte hardware address is taken.
    if (interfaceName == "en0") {
        wanted = hostSetting("TESSERA_WIFI_INTERFACE", "");
        anyWifi = wanted.empty();
    }
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs lists one entry per address family, so an interface appears several times;
        // entries that are not AF_PACKET fail hardwareAddress and the loop moves on.
        if (!a->ifa_name || (anyWifi ? isLoopback(a) : wanted != a->ifa_name))
            continue;
        if (hardwareAddress(a, &result.bytes)) {
            result.status = LinkAddressStatus::Ok;
            break;
        }
    }
    freeifaddrs(list);
    return result;
}

std::optional<uint32_t> LinuxDeviceFacts::reachabilityFlags() {
    // Once told, even a told nullopt is returned, which is why the told flag is kept apart from
    // m_flags.
    if (m_flagsTold)
        return m_flags;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    bool reachable = false;
    bool onlyCellular = true;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || isLoopback(a))
            continue;
        if ((a->ifa_flags & (IFF_UP | IFF_RUNNING)) != (IFF_UP | IFF_RUNNING))
            continue;
        reachable = true;
        if (!isCellularModem(a->ifa_name))
            onlyCellular = false;
    }
    freeifaddrs(list);
    uint32_t flags = 0;
    // WWAN is only set together with reachable: with no qualifying interface, onlyCellular stays
    // true but the flags stay 0.
    if (reachable) {
        flags |= kReachabilityReachable;
        if (onlyCellular)
            flags |= kReachabilityIsWWAN;
    }
    return flags;
}

}  // namespace tessera::host
