/*
 * Checks that objects a game retains past CDAudioManager::end() neither reach the ended engine or
 * manager nor keep them alive. For each case, the object is made from a live manager and retained.
 * The autorelease pool is then popped and pushed again, so the test's retain is the only reference
 * left. After end(), the object is used and released. Throughout, the music completion listener
 * set on the old manager must never run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio/CDAudioManager.h"
#include "audio/CDPropertyModifier.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "engine/base/CCAutoreleasePool.h"
#include "tests/audio/ManagedAudioTest.h"

using namespace TesseraAudio;
using namespace tessera;
using namespace tessera::test;

namespace {

using AudioOwnershipTest = ManagedAudioTest;

// Objects a game can keep after the audio manager (and with it the sound engine) has ended: each must not
// reach the engine or manager that is gone, and must not keep the engine alive either.
TEST_F(AudioOwnershipTest, ObjectsKeptPastTheManagerLetItGo) {
    const std::string tone = toneWav("t.wav");
    struct Case {
        const char* name;
        // Makes the object from a live manager; the test keeps it.
        std::function<CCObject*(CDAudioManager*)> keep;
        // Uses it once the manager has ended.
        std::function<void(CCObject*)> use;
    } cases[] = {
        {"sound source",
         [&](CDAudioManager* m) {
             // A loaded buffer gives the source a real sound before the engine goes away.
             EXPECT_TRUE(m->soundEngine()->loadBuffer(0, tone));
             return m->soundEngine()->soundSourceForSound(0, 0);
         },
         [](CCObject* o) {
             auto* source = static_cast<CDSoundSource*>(o);
             source->setSoundId(0);
             // After end(), setting a sound finds no engine, and the duration reads 0.
             EXPECT_EQ(source->durationInSeconds(), 0.0f);
         }},
        {"music delegate", [](CDAudioManager* m) { return m->backgroundMusic(); },
         [](CCObject* o) {
             auto* music = static_cast<CDLongAudioSource*>(o);
             // The manager is detached as delegate. The finish call below must not reach the
             // listener, which `completed` checks.
             EXPECT_EQ(music->delegate(), nullptr);
             music->audioPlayerDidFinishPlaying(true);
         }},
        {"buffer manager",
         [](CDAudioManager* m) {
             auto* buffers = new CDBufferManager(m->soundEngine());
             buffers->autorelease();
             return buffers;
         },
         [&](CCObject* o) {
             auto* buffers = static_cast<CDBufferManager*>(o);
             // With its engine gone, loading reports -1, and releasing is harmless.
             EXPECT_EQ(buffers->bufferForFile(tone, true), -1);
             buffers->releaseBufferForFile(tone);
         }},
        {"engine fader",
         [](CDAudioManager* m) {
             auto* fader = new CDSoundEngineFader(m->soundEngine(), kIT_Linear, 1.0f, 0.0f);
             fader->autorelease();
             return fader;
         },
         [](CCObject* o) {
             auto* fader = static_cast<CDSoundEngineFader*>(o);
             // The fader no longer targets the ended engine. Modifying it, even with
             // stop-on-complete set, leaves the property at 0.
             EXPECT_EQ(fader->target(), nullptr);
             fader->setStopTargetWhenComplete(true);
             fader->modify(0.5f);
             fader->modify(1.0f);
             EXPECT_EQ(fader->getTargetProperty(), 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool completed = false;
        CDAudioManager* manager = CDAudioManager::sharedManager();
        manager->setBackgroundMusicCompletionListener([&completed] { completed = true; });
        CCObject* kept = c.keep(manager);
        ASSERT_NE(kept, nullptr);
        kept->retain();
        // Popping drains the autoreleased references, and pushing gives later autoreleases a pool,
        // which TearDown purges.
        CCPoolManager::sharedPoolManager()->pop();
        CCPoolManager::sharedPoolManager()->push();
        CDAudioManager::end();
        c.use(kept);
        // The last reference is dropped here, so destruction also happens after the engine is
        // gone.
        kept->release();
        EXPECT_FALSE(completed);
    }
}

}  // namespace
