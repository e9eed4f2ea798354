#pragma once

#include <gtest/gtest.h>

#include "platform/host/DeviceProfile.h"
#include "platform/host/HeadlessEventSource.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/InjectedAccelerometer.h"
#include "platform/host/RecordingAlertHost.h"
#include "platform/host/RecordingHostApplication.h"
#include "platform/host/SimulatedKeyboard.h"
#include "platform/host/SteppedRefreshSource.h"

namespace tessera::test {

// A test with a headless set of device stand-ins installed (stepped refresh, queued events, simulated
// keyboard, recorded alerts, injected accelerometer). Change m_profile in the constructor to pretend to be
// another device.
class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override { host::HostPlatform::install(host::HostPlatform::createHeadless(m_profile)); }
    void TearDown() override { host::HostPlatform::install(nullptr); }
    host::HostPlatform& hostPlatform() { return host::HostPlatform::current(); }

    host::DeviceProfile m_profile;
};

}  // namespace tessera::test
