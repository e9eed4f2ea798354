/*
 * Turns the two texts into a host alert, with an empty text and a false has-flag for each null
 * one, and hands it to the current host.
 */
#include "platform/CCMessageBox.h"

#include "platform/host/interfaces/HostPlatform.h"

namespace tessera {

void CCMessageBox(const char* message, const char* title) {
    host::AlertHost::Alert alert;
    alert.hasTitle = title != nullptr;
    alert.title = title ? title : "";
    alert.hasMessage = message != nullptr;
    alert.message = message ? message : "";
    alert.button = "OK";
    host::HostPlatform::current().alerts().show(alert);
}

}  // namespace tessera
