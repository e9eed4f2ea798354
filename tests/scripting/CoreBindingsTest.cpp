/*
 * Checks the Lua bindings of the engine's core classes by running script snippets in a Lua engine
 * fixture and comparing what they return, or the first line of the error they raise. Tests publish
 * C++ objects or temporary file paths as Lua globals, run snippets through ok, text, number and
 * errorOf, and then check on the C++ side that the script's calls reached the engine. Scripts
 * reach shared singletons: the director, file utilities, notification centre, user defaults and GL
 * view. Tests therefore drop the globals they set before they end. Host tests run on a headless
 * host whose recording application and alerts show what scripts asked of the platform.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/CCDirector.h"
#include "engine/CCNodeRGBA.h"
#include "engine/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/input/CCTouchDispatcher.h"
#include "platform/CCUserDefault.h"
#include "platform/CCApplication.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/linux/UserDefaultsStore.h"
#include "platform/CCEGLView.h"
#include "tests/scripting/LuaTestSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using tessera::test::LuaEngineTest;

namespace {

// A Lua chunk with what it must give: `expected` is tostring of the value the chunk returns, or, when it is
// null, `error` is the first line of the error the chunk raises.
struct Snippet {
    // Lua source that runs as the body of a function, so it may end in return and declare locals.
    const char* code;
    const char* expected;
    // Defaults to null, so a case that must pass needs only two initialisers.
    const char* error = nullptr;
};

// Adds a table-driven runner to the Lua fixture, so each test lists snippets with their results
// instead of writing one assertion per call.
class CoreBindingsTest : public LuaEngineTest {
protected:
    // Cuts at the first newline, keeping only the message a binding raises; with no newline, find
    // gives npos and the whole text is kept.
    static std::string firstLine(const std::string& error) { return error.substr(0, error.find('\n')); }

    // Runs the snippets in order and tags any failing assertion with the snippet's code, so a bad
    // case reports itself and the rest still run.
    void expectAll(const std::vector<Snippet>& snippets) {
        for (const Snippet& s : snippets) {
            // Wrapping the code in an immediately called function lets a snippet use return and
            // locals, and the newline before end keeps a trailing line comment from swallowing it.
            // Error snippets run unwrapped through errorOf.
            if (s.expected)
                EXPECT_EQ(text(std::string("(function() ") + s.code + "\nend)()"), s.expected) << s.code;
            else
                EXPECT_EQ(firstLine(errorOf(s.code)), s.error) << s.code;
        }
    }
};

// A fresh CCString starts at one reference, and a retain shows as two until it is released.
// isEqual compares strings by their text, while two empty arrays compare unequal; a non-object
// argument to isEqual is refused.
TEST_F(CoreBindingsTest, ObjectsCountTheirReferences) {
    expectAll({
        {"return CCString:create('a'):retainCount()", "1"},
        {"local s = CCString:create('a') s:retain() local n = s:retainCount() s:release() return n", "2"},
        {"return CCString:create('a'):isSingleReference()", "true"},
        {"return CCString:create('a'):isEqual(CCString:create('a'))", "true"},
        {"return CCArray:create():isEqual(CCArray:create())", "false"},
        {"local s = CCString:create('a') s:retain() return s:autorelease() == s", "true"},
        {"local s = CCString:create('a') s:retain() return tolua.type(s:autorelease())", "CCString"},
        {"return CCObject.retain(nil)", nullptr, "invalid 'self' in function 'retain'"},
        {"return CCString:create('a'):isEqual(1)", nullptr, "error in function 'isEqual'."},
    });
    // A copy has one reference of its own and is in no pool: it outlives the pool that held the original.
    ok("copied = CCString:create('text'):copy()");
    // The copy starts with the single reference that copy gave it.
    EXPECT_EQ(number("copied:retainCount()"), 1);
    // Popping and pushing drains the autorelease pool that held the original and opens a fresh one
    // for the rest of the test.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    // tolua.cast reads the copy as a CCString, and its text still being there shows that it lived
    // through the drain.
    EXPECT_EQ(text("tolua.cast(copied, 'CCString'):getCString()"), "text");
    // Releasing the copy's one reference gives it up, and clearing the global leaves no box
    // pointing at it.
    ok("copied:release() copied = nil");
}

// Indexes are zero-based. Lookups in empty arrays give nil, and any index past the end, or nil
// where an object is needed, is refused with an error before the array changes.
TEST_F(CoreBindingsTest, ArraysHoldObjectsAndCheckTheirIndexes) {
    // x sits at index 0 and y at index 1, the layout every case below starts from.
    ok("a = CCArray:create() x = CCString:create('x') y = CCString:create('y') a:addObject(x) "
       "a:addObject(y)");
    // Cases that change contents work on a local array b, so a keeps its two objects. The z case
    // shows 4294967295 is what indexOfObject answers for an object not held, which is also what
    // the createWithArray copy answers for x.
    expectAll({
        {"return a:count()", "2"},
        {"return a:objectAtIndex(1) == y", "true"},
        {"return a:lastObject() == y", "true"},
        {"return a:indexOfObject(y)", "1"},
        {"return a:indexOfObject(CCString:create('z'))", "4294967295"},
        {"return a:containsObject(x)", "true"},
        {"return CCArray:create():lastObject()", "nil"},
        {"return CCArray:create():randomObject()", "nil"},
        {"return CCArray:createWithObject(x):count()", "1"},
        // A copy holds copies of the objects.
        {"local b = CCArray:createWithArray(a) return b:isEqualToArray(a) and b:indexOfObject(x)",
         "4294967295"},
        {"return CCArray:createWithCapacity(9):capacity()", "9"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:reverseObjects() return b:objectAtIndex(0) "
         "== y",
         "true"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:exchangeObjectAtIndex(0, 1) return "
         "b:objectAtIndex(0) == y",
         "true"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:exchangeObject(x, y) return "
         "b:indexOfObject(x)",
         "1"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:insertObject(CCString:create('z'), 2) return "
         "b:count()",
         "3"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:removeObjectsInArray(a) "
         "return b:count()",
         "0"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:removeLastObject() return b:lastObject() == "
         "x",
         "true"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:fastRemoveObjectAtIndex(0) return "
         "b:objectAtIndex(0) == y",
         "true"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:fastRemoveObject(y) return b:count()", "1"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:replaceObjectAtIndex(0, y) return "
         "b:indexOfObject(y)",
         "0"},
        {"local b = CCArray:create() b:addObjectsFromArray(a) b:removeAllObjects() b:reduceMemoryFootprint() "
         "return b:count()",
         "0"},
        // Indexes the array does not have, and nil where it must hold an object.
        {"return a:objectAtIndex(2)", nullptr, "index out of range in function 'objectAtIndex'"},
        {"a:insertObject(x, 3)", nullptr, "index out of range in function 'insertObject'"},
        {"a:removeObjectAtIndex(7)", nullptr, "index out of range in function 'removeObjectAtIndex'"},
        {"a:fastRemoveObjectAtIndex(2)", nullptr, "index out of range in function 'fastRemoveObjectAtIndex'"},
        {"a:exchangeObjectAtIndex(0, 2)", nullptr, "index out of range in function 'exchangeObjectAtIndex'"},
        {"a:replaceObjectAtIndex(2, x)", nullptr, "index out of range in function 'replaceObjectAtIndex'"},
        {"a:addObject(nil)", nullptr, "error in function 'addObject'."},
        {"a:insertObject(nil, 0)", nullptr, "error in function 'insertObject'."},
        {"a:replaceObjectAtIndex(0, nil)", nullptr, "error in function 'replaceObjectAtIndex'."},
        {"CCArray:createWithObject(nil)", nullptr, "error in function 'createWithObject'."},
        {"a:addObject(x, 1)", nullptr, "error in function 'addObject'."},
        {"a:objectAtIndex('one')", nullptr, "error in function 'objectAtIndex'."},
    });
    // The method call passes a as argument #1, so the nil it refuses is argument #2.
    EXPECT_NE(errorOf("a:addObject(nil)").find("argument #2 is 'nil'; 'CCObject' expected."),
              std::string::npos);
    EXPECT_EQ(number("a:count()"), 2);  // nothing above changed it
}

// Each case adds s, reads its count, removes it and returns how far the count fell: removeObject
// and removeObjectAtIndex release once, and removeObject(s, false) does not.
TEST_F(CoreBindingsTest, RemovingReleasesUnlessTheFlagSaysNo) {
    // The extra retain keeps s alive while the array drops its references, so its count can still
    // be read after each removal.
    ok("a = CCArray:create() s = CCString:create('s') s:retain()");
    EXPECT_EQ(number("(function() a:addObject(s) local n = s:retainCount() a:removeObject(s) "
                     "return n - s:retainCount() end)()"),
              1);
    // After this case s keeps the reference the array did not give back, so later cases start one
    // higher; only the difference is compared.
    EXPECT_EQ(number("(function() a:addObject(s) local n = s:retainCount() a:removeObject(s, false) "
                     "return n - s:retainCount() end)()"),
              0);
    EXPECT_EQ(number("(function() a:addObject(s) local n = s:retainCount() a:removeObjectAtIndex(0) "
                     "return n - s:retainCount() end)()"),
              1);
    // The retain of the test. The reference removeObject(s, false) left behind is no script's to give up.
    ok("s:release() s = nil");
}

// setObject, objectForKey and removeObjectForKey try an integer-key overload before the string
// one. String keys hand the key back as an extra result, integer keys return nothing extra, and a
// missing key gives nil plus the key from objectForKey and an empty const CCString from
// valueForKey.
TEST_F(CoreBindingsTest, DictionaryOverloadsTryIntegerKeysFirst) {
    // d holds v under the string key 'k'. The count and key cases rely on it staying at one entry,
    // so removals work on copies made with createWithDictionary.
    ok("d = CCDictionary:create() v = CCString:create('v')");
    expectAll({
        {"return d:setObject(v, 'k')", "k"},
        {"return select('#', d:setObject(v, 'k'))", "1"},
        {"local n = CCDictionary:create() return select('#', n:setObject(v, 3))", "0"},
        {"local o, k = d:objectForKey('k') return tostring(o == v) .. ',' .. k", "true,k"},
        {"local o, k = d:objectForKey('a') return tostring(o) .. ',' .. k", "nil,a"},
        // A numeric text passes the number test: the integer-key overload serves it.
        {"local n = CCDictionary:create() n:setObject(v, 12) "
         "return select('#', n:objectForKey('12')) .. ',' .. tostring(n:objectForKey('12') == v)",
         "1,true"},
        {"return d:valueForKey('missing'):getCString()", ""},
        {"return tolua.type((d:valueForKey('missing')))", "const CCString"},
        {"local s, k = d:valueForKey('k') return s:getCString() .. ',' .. k", "v,k"},
        {"return d:count()", "1"},
        {"return d:allKeys():count()", "1"},
        {"return d:allKeysForObject(v):count()", "1"},
        {"local n = CCDictionary:createWithDictionary(d) return n:removeObjectForKey('k') .. n:count()",
         "k0"},
        {"local n = CCDictionary:create() n:setObject(v, 4) return select('#', n:removeObjectForKey(4))",
         "0"},
        {"local n = CCDictionary:createWithDictionary(d) n:removeObjectsForKeys(n:allKeys()) return "
         "n:count()",
         "0"},
        {"local n = CCDictionary:createWithDictionary(d) n:removeAllObjects() return n:count()", "0"},
        {"return d:objectForKey({})", nullptr, "error in function 'objectForKey'."},
        {"return d:setObject(nil, 'k')", nullptr, "error in function 'setObject'."},
        {"return CCDictionary.objectForKey(nil, 'k')", nullptr, "invalid 'self' in function 'objectForKey'"},
        {"return CCDictionary.count(nil)", nullptr, "invalid 'self' in function 'count'"},
    });
}

// createWithData keeps the smaller of the given length and the text's size: ('hello', 3) gives
// 'hel' and ('hi', 100) gives 'hi'. 'a\0bc' with 100 has length 4 because the zero byte counts.
// create(nil) gives empty text, and a file that cannot be read gives nil.
TEST_F(CoreBindingsTest, StringsConvertTheirText) {
    expectAll({
        {"return CCString:create('42'):intValue()", "42"},
        {"return CCString:create('7'):uintValue()", "7"},
        {"return CCString:create('2.5'):floatValue()", "2.5"},
        {"return CCString:create('0.125'):doubleValue()", "0.125"},
        {"return CCString:create('true'):boolValue()", "true"},
        {"return CCString:create('0'):boolValue()", "false"},
        {"return CCString:create('hello'):length()", "5"},
        {"return CCString:create('b'):compare('a') > 0", "true"},
        {"return CCString:create('a'):isEqual(CCString:create('b'))", "false"},
        {"return '[' .. CCString:create(nil):getCString() .. ']'", "[]"},
        {"return CCString:createWithData('hello', 3):getCString()", "hel"},
        // A length beyond the text takes the text only.
        {"return CCString:createWithData('hi', 100):getCString()", "hi"},
        // Zero bytes are part of a Lua string's data.
        {"return CCString:createWithData('a\\0b', 3):length()", "3"},
        {"return CCString:createWithData('a\\0bc', 100):length()", "4"},
        {"return CCString:createWithData('a\\0bc', 2):length()", "2"},
        {"return CCString:createWithContentsOfFile('no/such/file.txt')", "nil"},
        {"return CCString.getCString(nil)", nullptr, "invalid 'self' in function 'getCString'"},
        {"return CCString:create({})", nullptr, "error in function 'create'."},
    });
}

// Capturing standard output around the call shows that CCLuaLog prints its text with one newline
// added; a table argument is refused.
TEST_F(CoreBindingsTest, LuaLogWritesOneLine) {
    testing::internal::CaptureStdout();
    ok("CCLuaLog('from a script')");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "from a script\n");
    EXPECT_EQ(firstLine(errorOf("CCLuaLog({})")), "error in function 'CCLuaLog'.");
}

// The window size is set from C++ before scripts read it, so getWinSize gives 480x320. Scripts
// then change the stats display, content scale and touch dispatching, which the last checks read
// back from C++.
TEST_F(CoreBindingsTest, DirectorFromScripts) {
    CCDirector* director = CCDirector::sharedDirector();
    director->setWinSize(CCSize(480, 320));
    // end is a Lua keyword, so the binding exposes the director's end as endToLua, and indexing
    // 'end' gives nil. The running scene, notification node and frame total read nil, nil and 0
    // here.
    expectAll({
        {"return CCDirector:sharedDirector():getRunningScene()", "nil"},
        {"local s = CCDirector:sharedDirector():getWinSize() return s.width .. 'x' .. s.height", "480x320"},
        // A copy: changing it leaves the director's size alone.
        {"local s = CCDirector:sharedDirector():getWinSize() s.width = 1 "
         "return CCDirector:sharedDirector():getWinSize().width",
         "480"},
        {"return CCDirector:sharedDirector()['end']", "nil"},
        {"return type(CCDirector.endToLua)", "function"},
        {"local d = CCDirector:sharedDirector() d:setDisplayStats(true) return d:isDisplayStats()", "true"},
        {"local d = CCDirector:sharedDirector() d:setContentScaleFactor(2) return d:getContentScaleFactor()",
         "2"},
        {"return CCDirector:sharedDirector():isPaused()", "false"},
        {"return tolua.type(CCDirector:sharedDirector():getScheduler())", "CCScheduler"},
        {"return tolua.type(CCDirector:sharedDirector():getActionManager())", "CCActionManager"},
        {"local t = CCDirector:sharedDirector():getTouchDispatcher() t:setDispatchEvents(false) "
         "return t:isDispatchEvents()",
         "false"},
        {"return CCDirector:sharedDirector():getNotificationNode()", "nil"},
        {"return CCDirector:sharedDirector():getTotalFrames()", "0"},
        {"return CCDirector:sharedDirector():runWithScene(nil)", nullptr,
         "error in function 'runWithScene'."},
        {"return CCDirector:sharedDirector():replaceScene(nil)", nullptr,
         "error in function 'replaceScene'."},
        {"return CCDirector:sharedDirector():pushScene(nil)", nullptr, "error in function 'pushScene'."},
        {"return CCDirector:sharedDirector():convertToGL(nil)", nullptr, "error in function 'convertToGL'."},
        {"return CCDirector.getWinSize(nil)", nullptr, "invalid 'self' in function 'getWinSize'"},
        {"return CCDirector.endToLua(nil)", nullptr, "invalid 'self' in function 'endToLua'"},
    });
    // Both checks confirm that the script's setDispatchEvents(false) and setContentScaleFactor(2)
    // changed the shared director's own dispatcher and scale.
    EXPECT_TRUE(director->getTouchDispatcher() && !director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);
}

// The colour interface of a node, reached as its CCRGBAProtocol box.
TEST_F(CoreBindingsTest, ColourInterfaceCallsTheNodesOverrides) {
    // The node is pushed as its CCRGBAProtocol base, so calls go through that interface's bindings
    // and reach CCNodeRGBA's own overrides.
    CCNodeRGBA* node = CCNodeRGBA::create();
    // Casting before the push stores the protocol's own pointer in the box, which matches the type
    // name it is pushed with.
    tolua_pushusertype(L, static_cast<CCRGBAProtocol*>(node), "CCRGBAProtocol");
    lua_setglobal(L, "rgba");
    // Worked values: 300 is stored as 44. Updating the displayed opacity with 128 gives 44 * 128 /
    // 255 = 22. The colour (1, 2, 3) updated with (255, 0, 255) shows red 1 * 255 / 255 = 1 and
    // green 2 * 0 / 255 = 0.
    expectAll({
        {"rgba:setOpacity(300) return rgba:getOpacity()", "44"},  // the low eight bits
        {"rgba:setColor(ccc3(1, 2, 3)) local c = rgba:getColor() return c.r .. c.g .. c.b", "123"},
        {"return tolua.type(rgba:getColor())", "const ccColor3B"},
        {"rgba:setCascadeOpacityEnabled(true) return rgba:isCascadeOpacityEnabled()", "true"},
        {"rgba:setCascadeColorEnabled(true) return rgba:isCascadeColorEnabled()", "true"},
        {"rgba:setOpacityModifyRGB(true) return rgba:isOpacityModifyRGB()", "false"},
        {"rgba:updateDisplayedOpacity(128) return rgba:getDisplayedOpacity()", "22"},
        {"rgba:updateDisplayedColor(ccc3(255, 0, 255)) local c = rgba:getDisplayedColor() return c.r .. ',' "
         ".. c.g",
         "1,0"},
        {"rgba:setColor(nil)", nullptr, "error in function 'setColor'."},
    });
    // Reading back through the C++ node shows the script's setOpacity and setColor reached it.
    EXPECT_EQ(node->getOpacity(), 44);
    EXPECT_EQ(node->getColor().b, 3);
    // Clearing the global drops the script's box of the node before the test ends.
    ok("rgba = nil");
}

// Two script observers on 'ping' with different target objects both run for each post, whatever
// object the post carries. Two 'ping' posts and one 'pong' post give four entries, in registration
// order.
TEST_F(CoreBindingsTest, NotificationObserversRunTheirOwnHandlers) {
    ok("seen = {} target = CCArray:create() other = CCArray:create() "
       "centre = CCNotificationCenter:sharedNotificationCenter() "
       "centre:registerScriptObserver(target, function(name) seen[#seen + 1] = 'a:' .. name end, 'ping') "
       "centre:registerScriptObserver(other, function(name) seen[#seen + 1] = 'b:' .. name end, 'ping')");
    ok("centre:postNotification('ping') centre:postNotification('ping', target) "
       "centre:postNotification('pong')");
    EXPECT_EQ(text("table.concat(seen, ' ')"), "a:ping b:ping a:ping b:ping");
    // getObserverHandlerByName answers a positive handler for a name with an observer and -1 for a
    // name with none. The 'bad' registrations, given a number or nil instead of a function, are
    // refused and leave no handler behind.
    expectAll({
        {"return centre:getObserverHandlerByName('ping') > 0", "true"},
        {"return centre:getObserverHandlerByName('none')", "-1"},
        {"return centre:getScriptHandler()", "0"},
        {"return tolua.type(centre)", "CCNotificationCenter"},
        {"centre:registerScriptObserver(target, 5, 'bad')", nullptr,
         "error in function 'registerScriptObserver'."},
        {"centre:registerScriptObserver(target, nil, 'bad')", nullptr,
         "error in function 'registerScriptObserver'."},
        {"return centre:getObserverHandlerByName('bad')", "-1"},
        {"centre:postNotification({})", nullptr, "error in function 'postNotification'."},
        {"centre:delete()", nullptr, "the shared notification centre cannot be deleted in function 'delete'"},
        {"CCNotificationCenter.postNotification(nil, 'ping')", nullptr,
         "invalid 'self' in function 'postNotification'"},
    });
    // An observer whose function fails is reported through the scripts' handler; the post goes on.
    ok("centre:registerScriptObserver(other, function() error('observer failed') end, 'fails') "
       "centre:registerScriptObserver(target, function() seen[#seen + 1] = 'after' end, 'fails') "
       "function __G__TRACKBACK__(message) reported = message end "
       "seen = {} centre:postNotification('fails') __G__TRACKBACK__ = nil");
    // Only 'after' was recorded: the failing observer added nothing, yet the post went on to the
    // next observer.
    EXPECT_EQ(text("table.concat(seen, ' ')"), "after");
    // __G__TRACKBACK__ received the error's message, so the failure was reported.
    EXPECT_NE(text("reported").find("observer failed"), std::string::npos);
    // After target leaves 'ping', only other's handler answers that name.
    ok("centre:unregisterScriptObserver(target, 'ping') seen = {} centre:postNotification('ping')");
    EXPECT_EQ(text("table.concat(seen, ' ')"), "b:ping");
    // other has two observers by now, on 'ping' and on 'fails', so removeAllObservers returns 2.
    EXPECT_EQ(number("centre:removeAllObservers(other)"), 2);
    ok("seen = {} centre:postNotification('ping')");
    // With target unregistered and other's observers removed, 'ping' reaches no handler.
    EXPECT_EQ(number("#seen"), 0);
    ok("target = nil other = nil centre = nil");
}

TEST_F(CoreBindingsTest, NotificationCentresMadeByScripts) {
    // Plain boxes: new keeps its centre, new_local hands it to the collector, delete frees it once.
    ok("kept = CCNotificationCenter:new() temp = CCNotificationCenter()");
    EXPECT_EQ(text("tolua.type(temp)"), "CCNotificationCenter");
    // registerScriptObserver takes nil as the target object, and the post reaches that observer
    // exactly once.
    ok("seen = 0 kept:registerScriptObserver(nil, function() seen = seen + 1 end, 'x') "
       "kept:postNotification('x')");
    EXPECT_EQ(number("seen"), 1);
    // Dropping temp and collecting hands the new_local centre to the collector; the test needs
    // this to run without error.
    ok("temp = nil collectgarbage('collect')");
    ok("kept:delete()");
    // After delete the box is marked freed, so both a call and a second delete are refused with
    // invalid 'self'.
    EXPECT_EQ(errorOf("kept:postNotification('x')"), "invalid 'self' in function 'postNotification'");
    EXPECT_EQ(errorOf("kept:delete()"), "invalid 'self' in function 'delete'");
    ok("kept = nil");
}

}  // namespace

namespace {

// base, the search path length before adding, is the index of the added path because addSearchPath
// appends. getSearchPath adds a trailing slash and answers empty text for an index out of range at
// either end.
TEST_F(CoreBindingsTest, FileUtilitiesResolveAndKeepSearchPaths) {
    test::TempFolder folder;
    folder.write("found/a.txt", "A");
    folder.write("found/b.txt", "B");
    folder.write("found/c.txt", "C");
    folder.write(
        "found/lookup.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>metadata</key>"
        "<dict><key>version</key><integer>1</integer></dict><key>filenames</key><dict><key>old.txt</key>"
        "<string>c.txt</string></dict></dict></plist>\n");
    lua_pushstring(L, folder.path().c_str());
    lua_setglobal(L, "root");
    ok("fu = CCFileUtils:sharedFileUtils() fu:purgeCachedEntries() base = fu:getSearchPathLength() "
       "fu:addSearchPath(root .. '/found')");
    // The lookup plist maps old.txt to c.txt and addFileToLookupDictionary maps alias.txt to
    // b.txt, so both names resolve inside found. fullPathFromRelativeFile keeps the directory of
    // the given file: c.png next to /x/y/z.plist is /x/y/c.png.
    expectAll({
        {"return fu:getSearchPathLength() - base", "1"},
        {"return fu:getSearchPath(base) == root .. '/found/'", "true"},
        {"return '[' .. fu:getSearchPath(base + 5) .. ']'", "[]"},
        {"return '[' .. fu:getSearchPath(-1) .. ']'", "[]"},
        {"return fu:fullPathForFilename('a.txt') == root .. '/found/a.txt'", "true"},
        {"fu:loadFilenameLookupDictionaryFromFile('lookup.plist') "
         "return fu:fullPathForFilename('old.txt') == root .. '/found/c.txt'",
         "true"},
        {"fu:addFileToLookupDictionary('b.txt', 'alias.txt') "
         "return fu:fullPathForFilename('alias.txt') == root .. '/found/b.txt'",
         "true"},
        {"return fu:fullPathFromRelativeFile('c.png', '/x/y/z.plist')", "/x/y/c.png"},
        {"fu:setPopupNotify(false) local off = fu:isPopupNotify() fu:setPopupNotify(true) "
         "return tostring(off) .. ',' .. tostring(fu:isPopupNotify())",
         "false,true"},
        {"return fu:getWritablePath():sub(-1)", "/"},
        {"return fu:getWriteablePath() == fu:getWritablePath() and fu:getWriteableDataPath() == "
         "fu:getWritablePath()",
         "true"},
        {"fu:insertSearchPath(root, 0) return fu:getSearchPath(0) == root .. '/'", "true"},
        {"fu:delSearchPath(root) return fu:getSearchPath(0) == root .. '/'", "false"},
        {"fu:addSearchResolutionsOrder('hd') return 'ok'", "ok"},
        {"return CCFileUtils:sharedFileUtils() == fu", "true"},
        {"fu:insertSearchPath(root, 'first')", nullptr, "error in function 'insertSearchPath'."},
        {"return CCFileUtils.getWritablePath(nil)", nullptr, "invalid 'self' in function 'getWritablePath'"},
        // Missing texts reach the engine as null and are refused there without harm.
        {"fu:addSearchPath(nil) fu:insertSearchPath(nil, 0) fu:delSearchPath(nil) "
         "fu:addSearchResolutionsOrder(nil) "
         "fu:loadFilenameLookupDictionaryFromFile(nil) fu:addFileToLookupDictionary(nil, nil) "
         "return '[' .. fu:fullPathForFilename(nil) .. fu:fullPathFromRelativeFile(nil, nil) .. ']'",
         "[]"},
    });
    // Removing the added path returns the shared file utilities to the search paths they had
    // before this test.
    ok("fu:delSearchPath(root .. '/found') fu = nil");
}

// Purging invalidates the boxes scripts already hold, which then refuse calls with invalid 'self',
// while the shared getter makes a fresh object.
TEST_F(CoreBindingsTest, BoxesOfPurgedSharedObjectsRefuseCalls) {
    ok("fu = CCFileUtils:sharedFileUtils() CCFileUtils:purgeFileUtils()");
    EXPECT_EQ(errorOf("fu:getWritablePath()"), "invalid 'self' in function 'getWritablePath'");
    EXPECT_EQ(text("CCFileUtils:sharedFileUtils():getWritablePath():sub(-1)"), "/");
    ok("centre = CCNotificationCenter:sharedNotificationCenter() "
       "CCNotificationCenter:purgeNotificationCenter()");
    EXPECT_EQ(errorOf("centre:postNotification('x')"), "invalid 'self' in function 'postNotification'");
    // The newly made centre has no script handler, so it answers 0.
    EXPECT_EQ(number("CCNotificationCenter:sharedNotificationCenter():getScriptHandler()"), 0);
    ok("fu = nil centre = nil");
    // What the script retained goes with the box: the purged centre is left only with what others hold.
    CCNotificationCenter* held = CCNotificationCenter::sharedNotificationCenter();
    // The C++ retain keeps the centre alive through the purge so its count can still be read.
    held->retain();
    ok("local c = CCNotificationCenter:sharedNotificationCenter() c:retain() c:retain() "
       "CCNotificationCenter:purgeNotificationCenter()");
    // One reference is left, the C++ one: the script's two retains and the shared reference were
    // all given up at the purge.
    EXPECT_EQ(held->retainCount(), 1u);
    // Releasing the last reference lets the purged centre go.
    held->release();
}

// Each file written in the temporary folder has its path published as a global, and the containers
// are built straight from those paths.
TEST_F(CoreBindingsTest, ContainersFromFiles) {
    test::TempFolder folder;
    std::string plist = folder.write(
        "d.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                   "version=\"1.0\"><dict><key>name</key><string>tess</string>"
                   "<key>list</key><array><string>a</string><string>b</string></array></dict></plist>\n");
    std::string array =
        folder.write("a.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                                "version=\"1.0\"><array><string>x</string></array></plist>\n");
    std::string textFile = folder.write("t.txt", "file text");
    lua_pushstring(L, plist.c_str());
    lua_setglobal(L, "dictPath");
    lua_pushstring(L, array.c_str());
    lua_setglobal(L, "arrayPath");
    lua_pushstring(L, textFile.c_str());
    lua_setglobal(L, "textPath");
    expectAll({
        {"return CCDictionary:createWithContentsOfFile(dictPath):valueForKey('name'):getCString()", "tess"},
        {"return CCArray:createWithContentsOfFile(arrayPath):count()", "1"},
        {"return CCString:createWithContentsOfFile(textPath):getCString()", "file text"},
    });
}

}  // namespace

namespace {

// Constructing one makes it the shared application, as the tests below show, so the three launch
// callbacks only need to be harmless.
class ScriptedApplication : public CCApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class HostBindingsTest : public test::LuaEngineTestOn<test::HeadlessHostTest> {
protected:
    // French as the host profile's language makes getCurrentLanguage report kLanguageFrench.
    HostBindingsTest() { m_profile.languages = {"fr"}; }
    static std::string firstLine(const std::string& error) { return error.substr(0, error.find('\n')); }
};

TEST_F(HostBindingsTest, ApplicationObjectFromScripts) {
    // Before any application exists, the shared getter gives scripts nil.
    EXPECT_EQ(text("CCApplication:sharedApplication()"), "nil");
    ScriptedApplication application;
    ok("app = CCApplication:sharedApplication()");
    EXPECT_EQ(number("app:getCurrentLanguage()"), number("kLanguageFrench"));
    EXPECT_EQ(number("app:getTargetPlatform()"), number("kTargetIphone"));
    EXPECT_EQ(text("app:launchApp('other')"), "false");
    ok("app:openURL('http://example.org/x') app:setPasteboard('copied')");
    // The headless host records the URLs and pasteboard text scripts sent, so they can be checked
    // from C++.
    host::RecordingApplicationHost* device = hostPlatform().recordingApplication();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->openedURLs.size(), 1u);
    EXPECT_EQ(device->openedURLs[0], "http://example.org/x");
    EXPECT_EQ(device->pasteboard(), "copied");
    // The shared application stays: delete refuses it rather than destroy what the program runs on.
    EXPECT_EQ(errorOf("app:delete()"), "the shared application cannot be deleted in function 'delete'");
    EXPECT_EQ(CCApplication::sharedApplication(), &application);
    EXPECT_EQ(firstLine(errorOf("app:openURL({})")), "error in function 'openURL'.");
    ok("app = nil collectgarbage('collect')");
    // Collecting the dropped box must not destroy the shared application either; it is still the
    // same object afterwards.
    EXPECT_EQ(CCApplication::sharedApplication(), &application);
}

// The class's collector is reachable as a plain function: called on the shared application, which Lua does
// not own, it refuses instead of destroying what the program runs on.
TEST_F(HostBindingsTest, TheCollectorRefusesTheSharedApplication) {
    ScriptedApplication application;
    // rawget reads the collector without metamethods, and calling it on a box Lua does not own
    // raises this error.
    EXPECT_EQ(errorOf("rawget(CCApplication, '.collector')(CCApplication:sharedApplication())"),
              "a collector runs only on an object Lua owns");
    EXPECT_EQ(CCApplication::sharedApplication(), &application);
    // Still answering French shows that the object was left intact.
    EXPECT_EQ(number("CCApplication:sharedApplication():getCurrentLanguage()"), number("kLanguageFrench"));
}

TEST_F(HostBindingsTest, MessageBoxShowsAnAlert) {
    // CCMessageBox takes the message first and the title second, and the recorded alert keeps them
    // apart.
    ok("CCMessageBox('the message', 'the title')");
    const auto& shown = hostPlatform().recordingAlerts()->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "the title");
    EXPECT_EQ(shown[0].message, "the message");
    EXPECT_EQ(firstLine(errorOf("CCMessageBox('only one', {})")), "error in function 'CCMessageBox'.");
}

TEST_F(HostBindingsTest, GLViewFromScripts) {
    // The director gets the shared view so that getOpenGLView, read from scripts below, returns
    // the same object; the test clears it again at the end.
    CCDirector::sharedDirector()->setOpenGLView(&CCEGLView::sharedOpenGLView());
    ok("view = CCEGLView:sharedOpenGLView() frame = view:getFrameSize()");
    EXPECT_EQ(text("tolua.type(frame)"), "const CCSize");
    EXPECT_EQ(number("frame.width"), CCEGLView::kDefaultFrameWidth);
    // The frame box is the view's own size: later changes show through it.
    ok("view:setFrameSize(200, 100)");
    EXPECT_EQ(number("frame.width"), 200);
    // Worked numbers: with a 200 x 100 frame and a 100 x 100 design, show-all takes the smaller of
    // 200 / 100 and 100 / 100, so both scales are 1. The viewport is then 100 wide and centred,
    // starting at (200 - 100) / 2 = 50.
    ok("view:setDesignResolutionSize(100, 100, kResolutionShowAll)");
    EXPECT_EQ(number("view:getDesignResolutionSize().height"), 100);
    EXPECT_EQ(number("view:getScaleX()"), 1);
    EXPECT_EQ(number("view:getScaleY()"), 1);
    EXPECT_EQ(number("view:getViewPortRect().origin.x"), 50);
    EXPECT_EQ(number("view:getVisibleSize().width"), 100);
    EXPECT_EQ(number("view:getVisibleOrigin().x"), 0);
    ok("view:setViewPortInPoints(0, 0, 10, 10) view:setScissorInPoints(0, 0, 10, 10) "
       "view:setTouchDelegate(nil)");
    EXPECT_EQ(text("CCDirector:sharedDirector():getOpenGLView() == view"), "true");
    EXPECT_EQ(text("tolua.type(CCDirector:sharedDirector():getOpenGLView())"), "CCEGLView");
    // setFrameSize needs both width and height; a single size is refused.
    EXPECT_EQ(firstLine(errorOf("view:setFrameSize(1)")), "error in function 'setFrameSize'.");
    EXPECT_EQ(errorOf("CCEGLViewProtocol.getScaleX(nil)"), "invalid 'self' in function 'getScaleX'");
    ok("view = nil frame = nil");
    // Clearing the view leaves the director without a pointer to it once the test ends.
    CCDirector::sharedDirector()->setOpenGLView(nullptr);
}

}  // namespace

namespace {

// A 2 x 1 picture stored as the engine keeps image files (scrambled): an opaque red pixel whose first byte
// is not zero and a transparent one.
std::string writePicture(const test::TempFolder& folder, const std::string& name) {
    // The plain PNG is only a step. Its bytes are read back and stored scrambled under name, and
    // that path is returned.
    const std::string plain = folder.at(name + ".plain.png");
    // Two RGBA pixels of four bytes each: red and opaque, then all zero.
    EXPECT_TRUE(test::writeRGBAPng(plain, 2, 1, {255, 0, 0, 255, 0, 0, 0, 0}));
    return folder.writeScrambled(name, test::readFileBytes(plain));
}

// getDataLen reads 2 here, the picture's pixel count, and getData hands Lua the pixel bytes as
// text up to the first zero byte.
TEST_F(CoreBindingsTest, ImagesLoadRenderAndSave) {
    test::TempFolder folder;
    lua_pushstring(L, writePicture(folder, "red.png").c_str());
    lua_setglobal(L, "picture");
    lua_pushstring(L, folder.at("saved.png").c_str());
    lua_setglobal(L, "savedPath");
    ok("img = CCImage()");
    // ccp(1, 2) is long enough for 4 bytes but not for 4096. With 4 it passes the length check but
    // is not an image, so loading answers false; a Lua string is refused, as is a third argument
    // to initWithImageFile.
    expectAll({
        {"return img:initWithImageFile(picture)", "true"},
        {"return img:getWidth() .. 'x' .. img:getHeight()", "2x1"},
        {"return img:getDataLen()", "2"},
        {"return img:getBitsPerComponent()", "8"},
        {"return img:hasAlpha()", "true"},
        {"return img:isPremultipliedAlpha()", "true"},
        // The pixel bytes end before the first zero: red's 255, then its zero green.
        {"return #img:getData() .. ':' .. img:getData():byte(1)", "1:255"},
        {"return img:initWithImageFileThreadSafe(picture, CCImage.kFmtPng)", "true"},
        {"return img:saveToFile(savedPath)", "true"},
        {"return img:saveToFile(savedPath, false)", "true"},
        {"return img:initWithImageFile('no-such-picture.png')", "false"},
        {"return CCImage():getData()", "nil"},
        {"local t = CCImage() return t:initWithString('Hi', 0, 0, CCImage.kAlignCenter, nil, 24) and "
         "t:getWidth() > 0 and t:getHeight() > 0",
         "true"},
        {"local t = CCImage() return t:initWithString('Hi', 64, 32, CCImage.kAlignLeft, 'no font of that "
         "name', 20) "
         "and t:getWidth() .. 'x' .. t:getHeight()",
         "64x32"},
        // A userdata shorter than the length given is refused before any byte is read.
        {"return img:initWithImageData(ccp(1, 2), 4096)", nullptr,
         "length beyond the data in function 'initWithImageData'"},
        {"return img:initWithImageData(ccp(1, 2), 4)", "false"},
        {"return img:initWithImageData('text', 4)", nullptr, "error in function 'initWithImageData'."},
        {"return img:initWithImageFile(picture, 1, 2)", nullptr, "error in function 'initWithImageFile'."},
        {"return CCImage.saveToFile(nil, 'x.png')", nullptr, "invalid 'self' in function 'saveToFile'"},
    });
    // Bytes 1 to 3 of a PNG file spell PNG, so the saved file holds a PNG image.
    EXPECT_EQ(test::readFileBytes(folder.at("saved.png")).substr(1, 3), "PNG");
    ok("img = nil");
}

// The single pixel's first byte is zero, so the pixel text ends at once and getData gives the
// empty text rather than nil.
TEST_F(CoreBindingsTest, ImageDataStartingWithZeroIsTheEmptyText) {
    test::TempFolder folder;
    const std::string plain = folder.at("dark.plain.png");
    ASSERT_TRUE(test::writeRGBAPng(plain, 1, 1, {0, 10, 20, 255}));
    lua_pushstring(L, folder.writeScrambled("dark.png", test::readFileBytes(plain)).c_str());
    lua_setglobal(L, "picture");
    EXPECT_EQ(
        text("(function() local i = CCImage() i:initWithImageFile(picture) return '[' .. i:getData() .. ']' "
             "end)()"),
        "[]");
}

TEST_F(CoreBindingsTest, ImageLifetimes) {
    // new: the script's own reference, given up by delete; the destroyed image's box then refuses calls.
    ok("kept = CCImage:new()");
    EXPECT_EQ(text("tolua.type(kept)"), "CCImage");
    ok("kept:delete()");
    EXPECT_EQ(errorOf("kept:getWidth()"), "invalid 'self' in function 'getWidth'");
    // new_local: collected with its box, unless the engine still holds it (then the collector only releases).
    CCArray* holder = CCArray::create();
    // The C++ retain keeps the array alive once the script's global is cleared, so its contents
    // can be read afterwards.
    holder->retain();
    stack->pushCCObject(holder, "CCArray");
    lua_setglobal(L, "holder");
    // The array retains the image before the box is dropped and collected, so the collector only
    // gives up the box's reference.
    ok("local held = CCImage:new_local() holder:addObject(held) held = nil collectgarbage('collect')");
    ASSERT_EQ(holder->count(), 1u);
    CCObject* image = holder->objectAtIndex(0);
    // One reference is left: the array's.
    EXPECT_EQ(image->retainCount(), 1u);
    ok("holder = nil kept = nil");
    // Releasing the test's retain lets the array, and the image it holds, go.
    holder->release();
}

}  // namespace

namespace {

// User defaults in a fresh writable folder and caches folder.
class UserDefaultBindingsTest : public CoreBindingsTest {
protected:
    // Base setup runs first. The writable and caches folders are then pointed at this test's
    // temporary folders before any script reaches the shared user defaults.
    void SetUp() override {
        CoreBindingsTest::SetUp();
        CCFileUtilsLinux::setWritableFolder(writable.path());
        host::UserDefaultsStore::setCachesFolder(caches.path());
    }
    void TearDown() override {
        // Purging before the base teardown means the next test's shared object is made anew and
        // reads from its own folders.
        CCUserDefault::purgeSharedUserDefault();
        CoreBindingsTest::TearDown();
    }
    test::TempFolder writable;
    test::TempFolder caches;
};

TEST_F(UserDefaultBindingsTest, SettingsKeepTheirKinds) {
    ok("ud = CCUserDefault:sharedUserDefault()");
    // Worked values: 42.9 stored as an integer reads 42, and 1e12 reads 2147483647, the largest
    // value the integer holds. A nil key is ignored on set and answers the default on get, and
    // setting a string to nil leaves it empty.
    expectAll({
        {"ud:setBoolForKey('b', true) return ud:getBoolForKey('b')", "true"},
        {"ud:setIntegerForKey('i', 42.9) return ud:getIntegerForKey('i')", "42"},
        {"ud:setIntegerForKey('big', 1e12) return ud:getIntegerForKey('big')", "2147483647"},
        {"ud:setFloatForKey('f', 0.5) return ud:getFloatForKey('f')", "0.5"},
        {"ud:setDoubleForKey('d', 0.1) return ud:getDoubleForKey('d')", "0.1"},
        {"ud:setStringForKey('s', 'text') return ud:getStringForKey('s')", "text"},
        {"ud:setStringForKey('s', nil) return '[' .. ud:getStringForKey('s') .. ']'", "[]"},
        // Keys never set answer the defaults; scripts cannot pass their own.
        {"return '[' .. ud:getStringForKey('never') .. ']'", "[]"},
        {"return ud:getBoolForKey('never')", "false"},
        {"return ud:getIntegerForKey('never') + ud:getFloatForKey('never') + ud:getDoubleForKey('never')",
         "0"},
        {"return ud:getIntegerForKey('never', 5)", nullptr, "error in function 'getIntegerForKey'."},
        {"return ud:getBoolForKey(nil)", "false"},
        {"ud:setIntegerForKey(nil, 1) return 'ignored'", "ignored"},
        {"return type(CCUserDefault:getXMLFilePath())", "string"},
        {"return CCUserDefault:sharedUserDefault() == ud", "true"},
        {"return CCUserDefault.flush(nil)", nullptr, "invalid 'self' in function 'flush'"},
    });
    // flush writes the settings out before the purge, so the next shared object can read 'kept'
    // back.
    ok("ud:setStringForKey('kept', 'across purges') ud:flush() CCUserDefault:purgeSharedUserDefault()");
    // The purged object's box refuses calls; a new shared object reads what was written.
    EXPECT_EQ(errorOf("ud:getStringForKey('kept')"), "invalid 'self' in function 'getStringForKey'");
    EXPECT_EQ(text("CCUserDefault:sharedUserDefault():getStringForKey('kept')"), "across purges");
    // The settings file lands in the writable folder chosen in SetUp.
    EXPECT_TRUE(writable.exists("UserDefaults.plist"));
    ok("ud = nil");
}

}  // namespace
