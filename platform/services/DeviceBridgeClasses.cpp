/*
 * Serves the "DeviceServices" bridge class: three functions read DeviceInfo and wrap the answers
 * as BridgeValues, and the register function hands them to the registry with their result codes.
 */
#include "platform/services/DeviceBridgeClasses.h"

#include <optional>
#include <string>

#include "platform/services/DeviceInfo.h"
#include "platform/services/PlatformClassRegistry.h"

namespace tessera {

namespace {

// A missing text leaves the key out rather than setting it empty.
void setWhenKnown(BridgeValue& dictionary, const char* key, const std::optional<std::string>& text) {
    if (text)
        dictionary.set(key, BridgeValue::string(*text));
}

BridgeValue deviceInfo(const BridgeValue*) {
    BridgeValue info = BridgeValue::dictionary();
    setWhenKnown(info, "os", DeviceInfo::getOs());
    setWhenKnown(info, "version", DeviceInfo::getSoftwareVersion());
    setWhenKnown(info, "model", DeviceInfo::getBuild());
    // The network entry is always present; when the flags cannot be read it is "NO_NETWORK".
    info.set("network", BridgeValue::string(DeviceInfo::getNetworType()));
    return info;
}

BridgeValue networkType(const BridgeValue*) { return BridgeValue::string(DeviceInfo::getNetworType()); }

BridgeValue isOnline(const BridgeValue*) {
    // Both "WIFI" and "WWAN" count as online.
    return BridgeValue::boolean(DeviceInfo::getNetworType() != "NO_NETWORK");
}

}  // namespace

void registerDeviceBridgeClasses() {
    using Argument = PlatformMethod::Argument;
    PlatformClassRegistry::registerClass("DeviceServices",
                                         {
                                             {"deviceInfo", Argument::None, "@", deviceInfo},
                                             {"networkType", Argument::None, "@", networkType},
                                             {"isOnline", Argument::None, "c", isOnline},
                                         });
}

}  // namespace tessera
