#pragma once

#include <optional>
#include <string>

#include "platform/host/interfaces/DeviceFacts.h"
#include "platform/host/interfaces/DeviceProfile.h"

namespace tessera::host {

// Headless device facts read from Linux, unless a test has told the answer:
// - interfaces through getifaddrs: "en0" stands for the Wi-Fi interface, the one named by
// TESSERA_WIFI_INTERFACE
//   or else the first interface other than loopback with a 6-byte hardware address; other names are Linux's;
// - reachability: reachable when an interface other than loopback is up and running with an IPv4 address,
//   and WWAN when every such interface is a cellular modem (wwan*, wwp*, ppp*, rmnet*);
// - model, system name and version from the device profile;
// - no carrier (Linux has no SIM) and no advertising identifier.
class LinuxDeviceFacts : public DeviceFacts {
public:
    explicit LinuxDeviceFacts(const DeviceProfile& profile);

    LinkAddress linkAddress(const std::string& interfaceName) override;
    std::string machine() override { return m_profile.model; }
    std::string systemName() override { return m_profile.systemName; }
    std::string systemVersion() override;
    std::optional<uint32_t> reachabilityFlags() override;
    std::optional<Carrier> carrier() override { return m_carrier; }
    std::optional<std::string> advertisingIdentifier() override;

    // Answers a test gives in place of the machine's; each holds until told again.
    void tellLinkAddress(const LinkAddress& address) { m_linkAddress = address; }
    void tellReachabilityFlags(std::optional<uint32_t> flags) {
        m_flags = flags;
        m_flagsTold = true;
    }
    void tellCarrier(std::optional<Carrier> carrier) { m_carrier = std::move(carrier); }
    void tellAdvertisingIdentifier(std::optional<std::string> id) { m_advertisingIdentifier = std::move(id); }

    // How often each query was asked, so tests can see what a service read.
    int linkAddressQueries = 0;
    int advertisingIdentifierQueries = 0;

private:
    DeviceProfile m_profile;
    std::optional<LinkAddress> m_linkAddress;
    std::optional<uint32_t> m_flags;
    bool m_flagsTold = false;
    std::optional<Carrier> m_carrier;
    std::optional<std::string> m_advertisingIdentifier;
};

}  // namespace tessera::host
