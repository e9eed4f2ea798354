#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCNotificationCenter.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace tessera::test {

// Counts the posts of one notification and records the thread of each.
class NotificationCounter : public CCObject {
public:
    explicit NotificationCounter(const char* name) {
        CCNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(NotificationCounter::note), name, nullptr);
    }
    ~NotificationCounter() override {
        CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    }
    void note(CCObject*) {
        ++count;
        threads.push_back(std::this_thread::get_id());
    }
    int count = 0;
    std::vector<std::thread::id> threads;
};

// A pool to drain, a temporary folder for generated sound files, and a count of "kCDN_BadAlContext" posts.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override {
        CCPoolManager::purgePoolManager();
        CCNotificationCenter::purgeNotificationCenter();
    }

    // A mono 16-bit 440 Hz WAV of `frames` frames.
    std::string toneWav(const std::string& name, int frames = 4410) {
        const std::string path = folder.at(name);
        EXPECT_TRUE(writeWav(path, toneSamples(frames, 1, 16), 1, 16));
        return path;
    }

    TempFolder folder;
    NotificationCounter badContext{"kCDN_BadAlContext"};
};

}  // namespace tessera::test
