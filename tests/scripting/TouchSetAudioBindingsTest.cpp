/*
 * Checks the Lua bindings of touches, sets and the simple audio engine through lists of snippets
 * run by expectAll. Engine objects made in C++ are handed to Lua with setGlobal, checked from both
 * sides and released by the test, so the retain counts seen in Lua can be traced exactly. The
 * audio test plays a generated WAV file and, at the end, inspects the background music's loop
 * count through the audio manager.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <string>
#include <vector>

#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEngine.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"
#include "engine/input/CCTouch.h"
#include "platform/host/linux/OpenALMusicPlayer.h"
#include "scripting/bindings/tolua_support.h"
#include "tests/scripting/LuaTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using tessera::test::LuaEngineTest;

namespace {

// One Lua snippet and what it must give; error stays null for snippets that must succeed.
struct Snippet {
    const char* code;
    const char* expected;  // tostring of the result, or null when `error` is the first line of the error
    const char* error = nullptr;
};

class TouchSetAudioBindingsTest : public LuaEngineTest {
protected:
    // The shared audio engine is ended before the Lua engine goes away, so each test that uses it
    // starts from a fresh one.
    void TearDown() override {
        TesseraAudio::SimpleAudioEngine::end();
        LuaEngineTest::TearDown();
    }
    // Snippets with an expected value are wrapped in an immediately called function so they may
    // use return, and their result is compared as text. The others must fail, and only the first
    // line of the message is compared, so anything printed below it is ignored. The final check
    // makes sure no snippet left values on the Lua stack.
    void expectAll(const std::vector<Snippet>& snippets) {
        for (const Snippet& s : snippets) {
            if (s.expected) {
                EXPECT_EQ(text(std::string("(function() ") + s.code + "\nend)()"), s.expected) << s.code;
            } else {
                const std::string error = errorOf(s.code);
                EXPECT_EQ(error.substr(0, error.find('\n')), s.error) << s.code;
            }
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
    // Pushes the engine object under the given binding type and stores it as a global; callers
    // keep their own reference and release it themselves.
    void setGlobal(const char* name, CCObject* object, const char* type) {
        tessera::tolua_push_ccobject(L, object, type);
        lua_setglobal(L, name);
    }
};

TEST_F(TouchSetAudioBindingsTest, Touches) {
    CCTouch* fresh = new CCTouch();
    CCTouch* moved = new CCTouch();
    // The second call moves the first position into the previous location: current 15,28, previous
    // 10,20.
    moved->setTouchInfo(3, 10, 20);
    moved->setTouchInfo(3, 15, 28);
    setGlobal("fresh", fresh, "CCTouch");
    setGlobal("moved", moved, "CCTouch");
    // 2^40 does not fit an int and is clamped to 2147483647, which the C++ check after the list
    // also sees.
    expectAll({
        {"return fresh:getID()", "0"},
        {"return moved:getID()", "3"},
        {"local p = moved:getLocationInView() return p.x .. ',' .. p.y", "15,28"},
        {"local p = moved:getPreviousLocationInView() return p.x .. ',' .. p.y", "10,20"},
        {"local d, a, b = moved:getDelta(), moved:getLocation(), moved:getPreviousLocation() "
         "return (d.x == a.x - b.x and d.y == a.y - b.y) and tolua.type(d)",
         "CCPoint"},
        {"fresh:setTouchInfo(7, 1.5, 2.5) local p = fresh:getLocationInView() return fresh:getID() .. ' ' .. "
         "p.x",
         "7 1.5"},
        {"fresh:setTouchInfo(2^40, 0, 0) return fresh:getID()", "2147483647"},
        {"return CCTouch.getID(nil)", nullptr, "invalid 'self' in function 'getID'"},
        {"fresh:setTouchInfo('a', 1, 2)", nullptr, "error in function 'setTouchInfo'."},
        {"CCTouch.setTouchInfo(nil, 1, 2, 3)", nullptr, "invalid 'self' in function 'setTouchInfo'"},
        {"return type(CCEvent)", "table"},
    });
    EXPECT_EQ(fresh->getID(), 2147483647);
    fresh->release();
    moved->release();
}

TEST_F(TouchSetAudioBindingsTest, Sets) {
    CCString* a = CCString::create("a");
    CCString* b = CCString::create("b");
    a->retain();
    b->retain();
    CCPoolManager::sharedPoolManager()->pop();  // one reference each, held by the test
    auto* set = new CCSet();
    setGlobal("a", a, "CCString");
    setGlobal("b", b, "CCString");
    setGlobal("set", set, "CCSet");
    // a and b start with one reference each; adding a new member adds one, and the copy adds one
    // per member. The concatenation error comes after removeObject(a) has already run, so the next
    // entry sees one member left and a back at 1.
    expectAll({
        {"return set:count()", "0"},
        {"return set:anyObject()", "nil"},
        {"set:addObject(a) set:addObject(b) return set:count()", "2"},
        {"return a:retainCount()", "2"},
        {"return set:containsObject(a)", "true"},
        {"set:addObject(a) return set:count() .. ' ' .. a:retainCount()", "2 2"},
        {"copied = set:copy() return copied:count() .. ' ' .. a:retainCount() .. ' ' .. b:retainCount()",
         "2 3 3"},
        {"copied:release() copied = nil return a:retainCount()", "2"},
        {"local s = CCString:create('s') s:retain() set:removeObject(s) local n = s:retainCount() "
         "s:release() "
         "return n",
         "2"},
        {"set:removeObject(a) return set:containsObject(a) .. ''", nullptr,
         "attempt to concatenate a boolean value"},
        {"return set:count() .. ' ' .. a:retainCount()", "1 1"},
        // A nil object is refused without a trace: nothing is stored or released.
        {"set:addObject(nil) return set:count() .. ' ' .. tostring(set:containsObject(nil))", "1 false"},
        {"set:removeObject(nil) return set:count()", "1"},
        {"set:removeAllObjects() return set:count() .. ' ' .. b:retainCount()", "0 1"},
        {"return set:containsObject(b)", "false"},
        {"set:addObject(1)", nullptr, "error in function 'addObject'."},
        {"return CCSet.count(nil)", nullptr, "invalid 'self' in function 'count'"},
    });
    // anyObject gives the object with the lowest address.
    set->addObject(a);
    set->addObject(b);
    EXPECT_EQ(text("tolua.cast(set:anyObject(), 'CCString'):getCString()"), a < b ? "a" : "b");
    // The set is released first so a and b drop back to the test's own reference before their
    // final release.
    set->release();
    a->release();
    b->release();
}

TEST_F(TouchSetAudioBindingsTest, SimpleAudioEngineFromScripts) {
    host::installAudioStandIns();
    test::TempFolder folder;
    // A short generated tone serves as both the effect and the background music.
    ASSERT_TRUE(test::writeWav(folder.at("pop.wav"), test::toneSamples(4410, 1, 16), 1, 16));
    const std::string pop = folder.at("pop.wav");
    ok("audio = SimpleAudioEngine:sharedEngine() pop = '" + pop + "'");
    // A missing file gives a fixed id that a real play must never return. Effect volume is clamped
    // to 0..1 and a NaN falls back to 1. Loop arguments must be booleans, so 2 and 1 are refused
    // while nil is accepted.
    expectAll({
        {"return tolua.type(audio)", "SimpleAudioEngine"},
        {"return rawequal(audio, SimpleAudioEngine:sharedEngine())", "true"},
        {"return SimpleAudioEngine.sharedEngine(nil)", nullptr, "error in function 'sharedEngine'."},
        {"return audio.delete", "nil"},
        {"return audio:playEffect('missing.wav')", "267312043"},  // 0x0FEEDBAB
        {"local id = audio:playEffect(pop) return id ~= 267312043 and id ~= 267313068", "true"},
        {"return audio:playEffect(pop, true) > 0", "true"},
        {"return audio:playEffect(nil)", nullptr, "error in function 'playEffect'."},
        {"return audio:playEffect(pop, 1)", nullptr, "error in function 'playEffect'."},
        {"audio:preloadEffect(nil)", nullptr, "error in function 'preloadEffect'."},
        {"audio:unloadEffect(nil)", nullptr, "error in function 'unloadEffect'."},
        {"audio:preloadBackgroundMusic(nil)", nullptr, "error in function 'preloadBackgroundMusic'."},
        {"audio:setEffectsVolume(1.5) return audio:getEffectsVolume()", "1"},
        {"audio:setEffectsVolume(-3) return audio:getEffectsVolume()", "0"},
        {"audio:setEffectsVolume(0/0) return audio:getEffectsVolume()", "1"},
        {"audio:setBackgroundMusicVolume(0.25) return audio:getBackgroundMusicVolume()", "0.25"},
        {"audio:setBackgroundMusicVolume('x')", nullptr, "error in function 'setBackgroundMusicVolume'."},
        {"audio:playBackgroundMusic(pop) return audio:isBackgroundMusicPlaying()", "true"},
        {"audio:playBackgroundMusic(pop, 2)", nullptr, "error in function 'playBackgroundMusic'."},
        {"audio:playBackgroundMusic(pop, nil) audio:stopBackgroundMusic() return "
         "audio:isBackgroundMusicPlaying()",
         "false"},
        {"audio:stopBackgroundMusic(true, 1)", nullptr, "error in function 'stopBackgroundMusic'."},
        {"audio:playBackgroundMusic(pop, true) audio:pauseBackgroundMusic() audio:resumeBackgroundMusic() "
         "audio:rewindBackgroundMusic() return audio:willPlayBackgroundMusic()",
         "true"},
        {"audio:stopEffect(-5) audio:pauseEffect(2^40) audio:resumeEffect(0) audio:pauseAllEffects() "
         "audio:resumeAllEffects() audio:stopAllEffects() audio:preloadEffect(pop) audio:unloadEffect(pop) "
         "return 'done'",
         "done"},
        {"return SimpleAudioEngine.playEffect(nil, pop)", nullptr, "invalid 'self' in function 'playEffect'"},
    });
    // The last request asked for looping and gives -1 loops; playing again without the flag gives
    // 0.
    auto* manager = TesseraAudio::CDAudioManager::sharedManager();
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), -1);
    ok("audio:playBackgroundMusic(pop)");
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), 0);
}

}  // namespace
