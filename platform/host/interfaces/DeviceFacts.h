#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tessera::host {

// Reachability flags, numbered as the platform's reachability interface numbers them.
enum ReachabilityFlag : uint32_t {
    kReachabilityTransientConnection = 1u << 0,
    kReachabilityReachable = 1u << 1,
    kReachabilityConnectionRequired = 1u << 2,
    kReachabilityConnectionOnTraffic = 1u << 3,
    kReachabilityInterventionRequired = 1u << 4,
    kReachabilityConnectionOnDemand = 1u << 5,
    kReachabilityIsLocalAddress = 1u << 16,
    kReachabilityIsDirect = 1u << 17,
    kReachabilityIsWWAN = 1u << 18,
};

// The subscriber's cellular provider. A field the provider does not report is empty (nullopt).
struct Carrier {
    std::optional<std::string> name;
    std::optional<std::string> mobileCountryCode;
    std::optional<std::string> mobileNetworkCode;
};

// What the device tells about itself: interfaces, model, system, connection, carrier and advertising
// identifier. Texts are UTF-8 as the device holds them; the services decide what they may hand out.
// Main thread only.
class DeviceFacts {
public:
    // The steps of reading an interface's link-layer address, each of which can fail.
    enum class LinkAddressStatus { Ok, NoInterface, SizeQueryFailed, NoMemory, ListQueryFailed };
    struct LinkAddress {
        LinkAddressStatus status = LinkAddressStatus::NoInterface;
        std::array<uint8_t, 6> bytes{};  // valid when status is Ok
    };

    virtual ~DeviceFacts() = default;
    // The link-layer address of the named interface ("en0" is the Wi-Fi interface).
    virtual LinkAddress linkAddress(const std::string& interfaceName) = 0;
    // The system's machine name (the model identifier, e.g. "iPhone4,1").
    virtual std::string machine() = 0;
    virtual std::string systemName() = 0;
    virtual std::string systemVersion() = 0;
    // ReachabilityFlag bits for the IPv4 any-address; nullopt when they cannot be read.
    virtual std::optional<uint32_t> reachabilityFlags() = 0;
    // The subscriber's cellular provider; nullopt without a SIM.
    virtual std::optional<Carrier> carrier() = 0;
    // The advertising identifier's UUID text; nullopt when the device gives none.
    virtual std::optional<std::string> advertisingIdentifier() = 0;
};

}  // namespace tessera::host
