#pragma once

namespace tessera {

// Registers the platform classes the program offers the scripts' Lua bridge (PlatformClassRegistry):
//
// "DeviceServices", device facts through the device-information service:
//   deviceInfo    -> "@" a dictionary: os (system name), version (system version), model (model identifier),
//                    network ("WIFI", "WWAN" or "NO_NETWORK"); a text the device cannot give is left out
//   networkType   -> "@" the text "WIFI", "WWAN" or "NO_NETWORK"
//   isOnline      -> "c" true unless the network type is "NO_NETWORK"
//
// Registering again replaces the class with the same methods. Main thread only.
void registerDeviceBridgeClasses();

}  // namespace tessera
