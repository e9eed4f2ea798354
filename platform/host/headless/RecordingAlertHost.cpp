/*
 * Logs each alert, writing "(none)" for a missing title or message, and appends a copy for tests
 * to read through shown().
 */
#include "platform/host/headless/RecordingAlertHost.h"

#include "engine/base/CCLog.h"

namespace tessera::host {

void RecordingAlertHost::show(const Alert& alert) {
    CCLog("alert: title \"%s\" message \"%s\" button \"%s\"", alert.hasTitle ? alert.title.c_str() : "(none)",
          alert.hasMessage ? alert.message.c_str() : "(none)", alert.button.c_str());
    m_shown.push_back(alert);
}

}  // namespace tessera::host
