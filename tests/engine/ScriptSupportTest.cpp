/*
 * Tests the script-engine glue in three parts. Handler entries take ids from one shared counter,
 * and when freed they ask the installed engine to remove their handler. The engine manager owns
 * the engine it holds. The type-key hash keeps one fixed value. Each test that installs an engine
 * clears it at the end, so the next test starts with none.
 */
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCScriptSupport.h"
#include "engine/base/CCTypeInfo.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;

TEST(ScriptSupport, EntriesGetConsecutiveIdsAndReleaseTheirHandler) {
    auto* engine = test::RecordingScriptEngine::install();
    // A fresh pool collects the three autoreleased entries, so popping it frees them in a known
    // order.
    CCPoolManager::sharedPoolManager()->push();
    CCScriptHandlerEntry* a = CCScriptHandlerEntry::create(11);
    CCTouchScriptHandlerEntry* b = CCTouchScriptHandlerEntry::create(12, true, -5, true);
    CCScriptHandlerEntry* c = CCScriptHandlerEntry::create(13);
    EXPECT_EQ(b->getEntryId(), a->getEntryId() + 1);
    EXPECT_EQ(c->getEntryId(), b->getEntryId() + 1);
    EXPECT_EQ(b->getHandler(), 12);
    EXPECT_TRUE(b->isMultiTouches());
    EXPECT_EQ(b->getPriority(), -5);
    EXPECT_TRUE(b->getSwallowsTouches());

    // The extra retain keeps b alive past the pool drain, so its handler 12 is removed only by
    // this later release.
    b->retain();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{13, 11}));  // pool drains last first
    b->release();
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{13, 11, 12}));
    // Purging the pools and clearing the engine keeps this test's state out of later tests.
    CCPoolManager::purgePoolManager();
    CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
}

TEST(ScriptSupport, ReplacingTheEngineDeletesTheOldOneButNotTheSame) {
    struct Probe : test::RecordingScriptEngine {
        explicit Probe(bool* deleted) : deleted(deleted) {}
        ~Probe() override { *deleted = true; }
        bool* deleted;
    };
    bool firstDeleted = false, secondDeleted = false;
    auto* first = new Probe(&firstDeleted);
    CCScriptEngineManager* m = CCScriptEngineManager::sharedManager();
    m->setScriptEngine(first);
    // Setting the engine already held must not delete it.
    m->setScriptEngine(first);
    EXPECT_FALSE(firstDeleted);
    m->setScriptEngine(new Probe(&secondDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    m->setScriptEngine(nullptr);
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(m->getScriptEngine(), nullptr);
}

TEST(ScriptSupport, TypeKeyMatchesKnownValue) {
    // Pins the key of one fixed name, so any change to the key function shows up here.
    EXPECT_EQ(ccTypeKeyOfName("N12TesseraAudio17SimpleAudioEngineE"), 0xA08245DFu);
}
