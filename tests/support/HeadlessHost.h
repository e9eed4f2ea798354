#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/host/interfaces/DeviceProfile.h"
#include "platform/host/headless/HeadlessEventSource.h"
#include "platform/host/headless/HeadlessHostPlatform.h"
#include "platform/host/simulated/InjectedAccelerometer.h"
#include "platform/host/headless/RecordingAlertHost.h"
#include "platform/host/headless/RecordingApplicationHost.h"
#include "platform/host/simulated/SimulatedKeyboard.h"
#include "platform/host/headless/SteppedRefreshSource.h"

namespace tessera::test {

// A test with a headless set of device stand-ins installed (stepped refresh, queued events, simulated
// keyboard, recorded alerts, injected accelerometer). Change m_profile in the constructor to pretend to be
// another device.
class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto platform = std::make_unique<host::HeadlessHostPlatform>(m_profile);
        m_host = platform.get();
        host::HostPlatform::install(std::move(platform));
    }
    void TearDown() override {
        host::HostPlatform::install(nullptr);
        m_host = nullptr;
    }
    host::HeadlessHostPlatform& hostPlatform() { return *m_host; }

    host::DeviceProfile m_profile;
    host::HeadlessHostPlatform* m_host = nullptr;
};

}  // namespace tessera::test
