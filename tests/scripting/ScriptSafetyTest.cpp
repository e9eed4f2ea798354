#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/kmMat4.h"
#include "engine/input/CCTouch.h"
#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTextureCache.h"
#include "scripting/LuaModules.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// One step of a hostile script: the code, then what must come of it: a Lua error holding `error` (none
// when null: the code must run), and a log line holding `log` (none looked for when null).
struct Hostile {
    const char* code;
    const char* error;
    const char* log;
};

// Hostile calls a script can make, each of which once crashed or wedged the host. Globals for the scripts:
// S() the running scene, IMG a loadable image (8 x 8 red and green halves), FNT a bitmap font whose 'A' and
// 'B' are 8 x 8 glyphs of that image. A red 10 x 10 marker sits at the bottom left of the running scene on
// top of everything: after every step a frame is drawn and the marker must still be there.
class ScriptSafetyTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        defineImageAndFont(folder);
        ok("function S() return CCDirector:sharedDirector():getRunningScene() end "
           "CCDirector:sharedDirector():runWithScene(CCScene:create())");
        frame();
        ok("S():addChild(CCLayerColor:create(ccc4(255, 0, 0, 255), 10, 10), 1000)");
        frame();
        ASSERT_EQ(markerPixel(), kRed) << "the marker is drawn before any hostile call";
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCLabelBMFont::purgeCachedData();
        CCTextureCache::purgeSharedTextureCache();
    }
    std::vector<uint8_t> markerPixel() { return pixelAt(5, 480 - 5); }

    // Runs the steps in order; each is followed by a frame, after which the marker must still be drawn.
    void expectSurvived(const std::vector<Hostile>& steps) {
        for (const Hostile& step : steps) {
            SCOPED_TRACE(step.code);
            testing::internal::CaptureStdout();
            const std::string error = run(step.code);
            frame();
            const std::string output = testing::internal::GetCapturedStdout();
            if (step.error)
                EXPECT_NE(error.find(step.error), std::string::npos) << "error: " << error;
            else
                EXPECT_EQ(error, "");
            if (step.log)
                EXPECT_NE(output.find(step.log), std::string::npos) << "log: " << output;
            EXPECT_EQ(markerPixel(), kRed) << "the next frame drew the scene";
        }
    }

    const std::vector<uint8_t> kRed = {255, 0, 0, 255};
    test::TempFolder folder;
};

TEST_F(ScriptSafetyTest, LabelsAndBatchNodesSurviveHostileCalls) {
    expectSurvived({
        // A label pointed at a batch node that does not hold it (its new texture was read after release).
        {"l = CCLabelTTF:create('fz', 'DejaVu Sans', 12) S():addChild(l) "
         "l:setBatchNode(CCSpriteBatchNode:create(IMG))",
         "a sprite takes only the batch node that holds it (or nil) in function 'setBatchNode'", nullptr},
        {"l:setString('y') l:setFlipX(true) l:setColor(ccc3(1, 2, 3))", nullptr, nullptr},
        // A bitmap label whose glyphs overflow its batch: the glyph the batch refuses is not used after.
        {"b = CCLabelBMFont:create('ABBA', FNT) S():addChild(b)", nullptr, nullptr},
        {"b:setString(string.rep('A', 20000))", nullptr, "refused a sprite"},
        {"b:setString('AB')", nullptr, nullptr},
        // Batch nodes made without init have no atlas.
        {"s = CCSprite:create(IMG) S():addChild(s) s:setBatchNode(CCLabelBMFont:new())",
         "a sprite takes only the batch node", nullptr},
        {"s:setFlipX(true) s:setTextureRect(CCRectMake(0, 0, 4, 4)) s:setColor(ccc3(1, 2, 3))", nullptr,
         nullptr},
        {"u = CCLabelBMFont:new() u:appendChild(CCSprite:create(IMG))", nullptr,
         "the batch node has no atlas"},
        {"u:insertChild(CCSprite:create(IMG), 0)", nullptr, "the batch node has no atlas"},
        {"u:addChild(CCSprite:create(IMG)) S():addChild(u)", nullptr, "no texture"},
        {"u:setString('AB') u:setString('BA')", nullptr, nullptr},
    });
}

// The engine side of the same faults, reached without the bindings' refusals.
TEST_F(ScriptSafetyTest, SpritesTolerateABatchNodeWithoutAnAtlas) {
    CCSprite* sprite = CCSprite::create();
    CCSpriteBatchNode* empty = new CCSpriteBatchNode();
    sprite->setBatchNode(empty);
    sprite->setFlipX(true);
    sprite->setTextureRect(CCRect(0, 0, 4, 4));
    sprite->setColor(ccc3(1, 2, 3));
    sprite->setBatchNode(nullptr);
    EXPECT_FALSE(empty->appendChild(CCSprite::create()));
    empty->release();

    CCSpriteBatchNode* batch = CCSpriteBatchNode::create(folder.at("page.png").c_str());
    ASSERT_NE(batch, nullptr);
    CCLabelTTF* label = CCLabelTTF::create("fz", "DejaVu Sans", 12);
    label->setBatchNode(batch);
    label->setString("y");  // the new texture is measured before the label lets go of it
    EXPECT_STREQ(label->getString(), "y");
    label->setBatchNode(nullptr);
}

TEST_F(ScriptSafetyTest, TreesStayFiniteWhateverTheScriptAsks) {
    expectSurvived({
        // A transition inside its own outgoing scene (the running one) entered and drew itself without end.
        {"S():addChild(CCTransitionFade:create(1, CCScene:create()))", nullptr, "refused a transition"},
        {"local inner = CCScene:create() local t = CCTransitionCrossFade:create(1, inner) inner:addChild(t)",
         nullptr, "refused a transition"},
        {"local n = CCNode:create() S():addChild(n) n:addChild(CCTransitionSlideInL:create(1, "
         "CCScene:create()))",
         nullptr, "refused a transition"},
        // A descendant as parent made every walk up the parents endless.
        {"a = CCNode:create() b = CCNode:create() a:addChild(b) S():addChild(a) a:setParent(b)", nullptr,
         "refused a parent"},
        {"a:setParent(a)", nullptr, "refused a parent"},
        {"local p = b:convertToWorldSpace(ccp(1, 1)) assert(p.x == 1 and p.y == 1)", nullptr, nullptr},
        // A parent that does not hold the node was kept as a pointer after the frame's pool freed it.
        {"c = CCNode:create() S():addChild(c) c:setParent(CCNode:create())", nullptr,
         "refused a parent that does not hold the node"},
        {"c:addChild(CCNode:create()) assert(c:getParent() == S()) c:setParent(S()) c:setParent(nil)",
         nullptr, nullptr},
        // The engine's own arrays took anything, and its casts broke on it.
        {"S():getChildren():addObject(CCString:create('x'))",
         "the engine's own array cannot be changed in function 'addObject'", nullptr},
        {"S():getChildren():removeAllObjects()", "the engine's own array cannot be changed", nullptr},
        {"S():getChildren():insertObject(CCString:create('x'), 0)",
         "the engine's own array cannot be changed", nullptr},
        {"bn = CCSpriteBatchNode:create(IMG) S():addChild(bn) bn:addChild(CCSprite:create(IMG)) "
         "bn:getDescendants():addObject(CCString:create('x'))",
         "the engine's own array cannot be changed", nullptr},
        {"bn:getChildren():exchangeObjectAtIndex(0, 0)", "the engine's own array cannot be changed", nullptr},
        {"local own = CCArray:create() own:addObject(CCString:create('x')) assert(own:count() == 1)", nullptr,
         nullptr},
    });
}

TEST_F(ScriptSafetyTest, ActionsAndContainersEndInBoundedTime) {
    expectSurvived({
        // 2^31 repetitions of a negative duration were all stepped in one frame.
        {"n = CCNode:create() S():addChild(n) "
         "n:runAction(CCRepeat:create(CCMoveBy:create(-1, ccp(1, 1)), 2^31))",
         nullptr, nullptr},
        {"S():addChild(CCNode:create()) S():runAction(CCRepeat:create(CCMoveBy:create(0, ccp(0, 0)), 2^32))",
         nullptr, nullptr},
        // An instant action's reverse was cast to an interval action.
        {"assert(CCReverseTime:create(CCCallFunc:create(function() end)):reverse() == nil)", nullptr,
         nullptr},
        {"assert(tolua.type(CCReverseTime:create(CCMoveBy:create(1, ccp(1, 1))):reverse()) == "
         "'CCActionInterval')",
         nullptr, nullptr},
        // Containers that hold themselves were copied without end.
        {"a = CCArray:create() a:addObject(a) c = CCArray:createWithArray(a) assert(c:count() == 0)", nullptr,
         "the array holds itself"},
        {"d = CCDictionary:create() d:setObject(d, 'me') e = CCDictionary:createWithDictionary(d) "
         "assert(e:count() == 0)",
         nullptr, "the dictionary holds itself"},
        {"x = CCArray:create() y = CCArray:create() x:addObject(y) y:addObject(x) "
         "assert(CCArray:createWithArray(x):count() == 1)",
         nullptr, "the array holds itself"},
        // An observer that purges the centre during the post.
        {"local centre = CCNotificationCenter:sharedNotificationCenter() "
         "centre:registerScriptObserver(S(), function() CCNotificationCenter:purgeNotificationCenter() end, "
         "'boom') "
         "centre:registerScriptObserver(S(), function() end, 'boom') "
         "centre:postNotification('boom')",
         nullptr, nullptr},
        {"CCNotificationCenter:sharedNotificationCenter():postNotification('boom')", nullptr, nullptr},
    });
}

TEST_F(ScriptSafetyTest, EnumsSizesAndRawDataAreChecked) {
    expectSurvived({
        {"CCDirector:sharedDirector():setProjection(65535)", "65535 is not a ccDirectorProjection value",
         nullptr},
        {"CCDirector:sharedDirector():setProjection(-1)", "is not a ccDirectorProjection value", nullptr},
        {"CCDirector:sharedDirector():setProjection(kCCDirectorProjection2D)", nullptr, nullptr},
        {"CCLayer:create():setTouchMode(7)", "7 is not a ccTouchesMode value", nullptr},
        {"CCLayer:create():setTouchMode(kCCTouchesOneByOne)", nullptr, nullptr},
        // Enums of a fixed int type take any int: the engine answers values outside their list.
        {"local r = CCRenderTexture:create(4, 4, 99) if r then S():addChild(r) end", nullptr, nullptr},
        {"local r = CCRenderTexture:create(4, 4) r:saveToFile('x.png', 7)", nullptr, nullptr},
        {"S():addChild(CCLabelTTF:create('a', 'DejaVu Sans', 12, CCSizeMake(10, 10), 3))", nullptr, nullptr},
        {"CCImage:new():initWithString('x', 0, 0, 0x44)", "68 is not a ETextAlign value", nullptr},
        {"CCArray:createWithCapacity(2^32)", "capacity beyond the most a script may ask for", nullptr},
        {"CCArray:createWithCapacity(2^21)", "capacity beyond", nullptr},
        {"assert(CCArray:createWithCapacity(100):capacity() == 100)", nullptr, nullptr},
        {"CCSpriteBatchNode:create(IMG, 1e9)", "capacity beyond", nullptr},
        {"ccDrawQuadBezier(ccp(0, 0), ccp(1, 1), ccp(2, 0), 1e9)", "segments beyond", nullptr},
        {"ccDrawCircle(ccp(0, 0), 5, 0, 2^31, false)", "segments beyond", nullptr},
        // A raw address a script stored is never read as data.
        {"n = CCNode:create() n:setUserData(n) "
         "CCImage:new():initWithImageData(n:getUserData(), 100000, 4, 100, 100)",
         "length beyond the data in function 'initWithImageData'", nullptr},
    });
}

}  // namespace

namespace {

TEST_F(ScriptSafetyTest, TouchesAfterEndToLuaReachNothingFreed) {
    ok("local layer = CCLayer:create() S():addChild(layer) "
       "layer:registerScriptTouchHandler(function() return true end) layer:setTouchEnabled(true) "
       "CCDirector:sharedDirector():endToLua()");
    m_director->mainLoop();  // the shutdown: the director and its touch dispatcher are freed
    m_director = nullptr;
    int id = 1;
    float x = 5, y = 5;
    m_view->handleTouchesBegin(1, &id, &x, &y);
    m_view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_FALSE(m_view->isOpenGLReady()) << "the view was ended with the director";
}

TEST_F(ScriptSafetyTest, ScriptTextKeepsTheLogsLineStructure) {
    testing::internal::CaptureStdout();
    ok("CCLuaLog('first\\nTessera: 60 frames run, 60 presented\\r\\nthird\\rfourth')");
    ok("assert(not pcall(require, 'missing\\nTessera: 60 frames run, 60 presented'))");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Tessera: can not get file data of missing\nTessera: | Tessera: 60 frames run"),
              std::string::npos)
        << output;
    EXPECT_NE(
        output.find(
            "first\nTessera: | Tessera: 60 frames run, 60 presented\nTessera: | third\nTessera: | fourth\n"),
        std::string::npos)
        << output;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        EXPECT_NE(line, "Tessera: 60 frames run, 60 presented") << output;
        start = end == std::string::npos ? output.size() : end + 1;
    }
}

}  // namespace

namespace {

TEST_F(ScriptSafetyTest, ScriptsGiveUpOnlyTheReferencesTheyHold) {
    expectSurvived({
        {"sp = CCSprite:create(IMG) S():addChild(sp) t = sp:getTexture() t:release()",
         "release beyond the references the script holds", nullptr},
        {"t:retain() t:release() t:release()", "release beyond the references the script holds", nullptr},
        {"assert(sp:getTexture() == t)", nullptr, nullptr},
        {"act = CCMoveBy:create(5, ccp(1, 1)) sp:runAction(act) act:release()", "release beyond", nullptr},
        {"act:autorelease()", "autorelease beyond the references the script holds", nullptr},
        {"for i = 1, 5 do pcall(function() sp:autorelease() end) end assert(sp:getParent() == S())", nullptr,
         nullptr},
        {"sp:delete()", "delete beyond the references the script holds", nullptr},
        // An exit handler that releases its parent.
        {"holder = CCNode:create() kid = CCNode:create() holder:addChild(kid) S():addChild(holder) "
         "kid:registerScriptHandler(function(event) if event == 'exit' then holder:release() end end) "
         "S():removeChild(holder, true)",
         nullptr, nullptr},
        // What the script took it may give back, once each.
        {"own = CCNode:create() S():addChild(own) own:retain() own:retain() own:release() own:release()",
         nullptr, nullptr},
        {"own:release()", "release beyond", nullptr},
        {"made = CCNodeRGBA:new() made:retain() made:release() made:autorelease()", nullptr, nullptr},
        {"made = nil copied = CCAnimation:create():copy() copied:release()", nullptr, nullptr},
        {"im = CCImage:new() im:delete()", nullptr, nullptr},
        // A box from new that the script releases to zero is emptied with its object.
        {"nc = CCNotificationCenter:new() nc:retain() nc:release() nc:release()", nullptr, nullptr},
        {"nc:postNotification('x')", "invalid 'self' in function 'postNotification'", nullptr},
        {"assert(tolua.cast(nc, 'CCObject') == nil) nc:release()", "invalid 'self' in function 'release'",
         nullptr},
    });
}

TEST_F(ScriptSafetyTest, GeneratedInternalsCheckTheirReceiver) {
    expectSurvived({
        {"rawget(ccAnimationFrameData, '.set').delay(ccBezierConfig:new_local(), 1)",
         "invalid 'self' in accessing variable 'delay'", nullptr},
        {"rawget(ccColor3B, '.get').r(CCNode:create())", "invalid 'self' in accessing variable 'r'", nullptr},
        {"local c = ccc3(1, 2, 3) rawget(ccColor3B, '.get').r(c)", nullptr, nullptr},
        {"rawget(ccColor3B, '.collector')(ccc4(1, 2, 3, 4))", "a collector runs only on an object Lua owns",
         nullptr},
        {"local c = ccc3(1, 2, 3) rawget(ccColor3B, '.collector')(c) assert(c.r == nil)",
         "invalid 'self' in accessing variable 'r'", nullptr},
    });
}

// The run-time's class events reached as plain functions, with every shape of argument a script can give.
TEST_F(ScriptSafetyTest, ClassEventsCalledDirectlyCheckTheirArguments) {
    expectSurvived({
        {"local events = {'__gc', '__index', '__newindex', '__call', '__add', '__sub', '__mul', '__div', "
         "'__lt', "
         "'__le', '__eq'} "
         "local args = {{}, {42}, {'x'}, {{}}, {CCNode}, {CCNode:create()}, {ccp(1, 2)}, {io.stdout}, "
         "{CCNode, 'create'}, {CCNode:create(), 'getTag'}, {setmetatable({}, {}), 'x'}, {{}, 'x', 1}} "
         "for _, class in ipairs({'CCArray', 'CCNode', 'CCPoint', 'ccColor3B', 'CCSprite', 'kmMat4'}) do "
         "  for _, name in ipairs(events) do "
         "    local f = rawget(_G[class], name) "
         "    if f then for _, a in ipairs(args) do pcall(f, unpack(a)) end end "
         "  end "
         "end",
         nullptr, nullptr},
        {"CCArray.__gc()", nullptr, nullptr},
        // The run-time's box tables rewritten: entries that are no box of their address, a box of another
        // object under an address, the whole table replaced. Pushes still hand out sound boxes.
        {"local u = rawget(CCNode, 'tolua_ubox') for k in pairs(u) do rawset(u, k, true) end "
         "assert(tolua.type(S()) == 'CCScene') S():addChild(CCSprite:create(IMG))",
         nullptr, nullptr},
        {"a = CCSprite:create(IMG) S():addChild(a) local u = rawget(CCNode, 'tolua_ubox') "
         "for k, v in pairs(u) do if v == a then rawset(u, k, CCArray:create()) end end "
         "local back = tolua.cast(S():getChildren():lastObject(), 'CCSprite') "
         "assert(back and back:getTexture()) S():removeChild(back, true)",
         nullptr, nullptr},
        {"a:getTexture()", "invalid 'self' in function 'getTexture'", nullptr},
        {"rawset(CCNode, 'tolua_ubox', 42) assert(tolua.type(S()) == 'CCScene') "
         "rawset(CCNode, 'tolua_ubox', {}) local s = S() assert(s == S())",
         nullptr, nullptr},
        {"rawget(CCNode, '__index')(42, 'x')", "no engine object or class", nullptr},
        {"rawget(CCNode, '__newindex')({}, 'x', 1)", "no engine object or class", nullptr},
        {"rawget(CCNode, '__index')(CCNode:create())", "without its key or value", nullptr},
        {"rawget(CCNode, '__newindex')(CCNode, 'create')", "without its key or value", nullptr},
        // What the interpreter passes still works: methods, inherited class functions, fields and class
        // calls.
        {"local n = CCNode:create() n:setTag(7) assert(n:getTag() == 7) assert(type(CCSprite.addChild) == "
         "'function') "
         "local c = ccc3(1, 2, 3) c.g = 9 assert(c.g == 9) assert(CCSize(1, 2).height == 2)",
         nullptr, nullptr},
        // A box the script owns, collected by hand, is dead afterwards rather than dangling.
        {"local c = ccc3(1, 2, 3) ccColor3B.__gc(c) assert(c.r == nil)", "invalid 'self'", nullptr},
        // ... and, as an argument read through its box, is refused rather than read.
        {"local p = ccp(1, 2) CCPoint.__gc(p) S():convertToWorldSpaceAR(p)", "'live box' expected", nullptr},
        {"local c = ccc3(1, 2, 3) ccColor3B.__gc(c) CCSprite:create(IMG):setColor(c)", "'live box' expected",
         nullptr},
    });
}

// Argument 1 of a generated collector, array accessor or class event is looked at before it is read: a value
// that is no box of the class (a file handle, a proxy, a userdata given a class metatable by hand, a table
// shaped like an array proxy) or a call of a shape the interpreter never makes is a Lua error, or, for the
// collection event, nothing to collect.
TEST_F(ScriptSafetyTest, InternalsReadArgumentOneOnlyAsABoxOfTheirClass) {
    registerScriptModules(L);
    lua_settop(L, 0);
    // Scripts cannot make a matrix; the engine hands them one.
    kmMat4 matrix{};
    tolua_pushusertype(L, &matrix, "kmMat4");
    lua_setglobal(L, "M");
    expectSurvived({
        {"mat = rawget(kmMat4, '.get').mat rawget(mat, '__newindex')(io.stdout, 0, 1)",
         "invalid 'self' in accessing array", nullptr},
        {"rawget(mat, '__index')(newproxy(true), 0)", "invalid 'self' in accessing array", nullptr},
        {"M.mat[3] = 2 assert(M.mat[3] == 2 and rawget(mat, '__index')(M.mat, 3) == 2) "
         "rawget(mat, '__index')({['.self'] = rawget(M.mat, '.self')}, 0)",
         "invalid 'self' in accessing array", nullptr},
        {"CCNode.__index(CCBezierBy, true, CCNode:create())", "called with more than the interpreter passes",
         nullptr},
        {"kmMat4.__index(kmMat4, M, 1)", "called with more than the interpreter passes", nullptr},
        {"rawget(CCNode, '__newindex')(CCNode, 'x', 1, 2)", "called with more than the interpreter passes",
         nullptr},
        {"rawget(CCPoint, '__add')(ccp(1, 2), ccp(3, 4), 5)", "more than its two operands", nullptr},
        {"rawget(CCPoint, '.collector')(newproxy(true))", "a collector runs only on an object Lua owns",
         nullptr},
        {"small = newproxy() debug.setmetatable(small, getmetatable(ccp(1, 2))) "
         "rawget(CCPoint, '.collector')(small)",
         "a collector runs only on an object Lua owns", nullptr},
        {"CCPoint.__gc(small) local x = small.x", "no engine object or class", nullptr},
        {"ccpAdd(small, ccp(1, 2))", "argument #1", nullptr},
        // A field's box shares its record's address, not the record's ownership.
        {"rect = CCRect(1, 2, 3, 4) rawget(CCPoint, '.collector')(rect.origin)",
         "a collector runs only on an object Lua owns", nullptr},
        {"assert(rect.size.width == 3 and rect.origin.y == 2) rect = nil small = nil collectgarbage()",
         nullptr, nullptr},
        // A const copy the script owns is collected, by Lua or by hand, without complaint.
        {"b = CCControlButton:create() S():addChild(b) "
         "local c = b:getTitleColorForState(1) assert(tolua.type(c) == 'const ccColor3B') c = nil "
         "collectgarbage()",
         nullptr, nullptr},
        {"local c = b:getCurrentTitleColor() rawget(ccColor3B, '.collector')(c) assert(c.r == nil)",
         "invalid 'self' in accessing variable 'r'", nullptr},
    });
}

// Every binding that hands the script a record copy, found in the generated code, called with arguments it
// takes: the copy is Lua's and is collected silently. Every type of copy the bindings hand out is reached.
TEST_F(ScriptSafetyTest, RecordCopiesHandedToScriptsAreCollectedSilently) {
    registerScriptModules(L);
    lua_settop(L, 0);
    setString("GENERATED", TESSERA_GENERATED_BINDINGS);
    // Scripts cannot make a touch; the engine hands them one.
    CCTouch* touch = new CCTouch();
    give("TOUCH", touch, "CCTouch");
    touch->autorelease();
    testing::internal::CaptureStdout();
    const std::string error = run(R"lua(
        local copies, pushed = {}, {}
        for _, package in ipairs({'MainPackage', 'CCControl', 'CCScrollView', 'CCEditBox', 'CCRichText',
                                  'CCGLProgram', 'CCShaderCache', 'ZipUtils'}) do
            local file = assert(io.open(GENERATED .. '/' .. package .. '/' .. package .. '.generated.cpp'))
            local text = file:read('*a')
            file:close()
            local luaName = {}
            for name, fn in text:gmatch('tolua_function%(tolua_S,"([^"]+)",([%w_]+)%)') do
                luaName[fn:gsub('%d%d$', '')] = name
            end
            for block in text:gmatch('\n/%*[^\n]-%*/\n#ifndef TOLUA_DISABLE.-#endif //#ifndef TOLUA_DISABLE') do
                local type_ = block:match('void%* tolua_obj = Mtolua_new%(%(.-tolua_pushusertype%(tolua_S,tolua_obj,"([^"]+)"%)')
                local fn = block:match('static int ([%w_]+)')
                if type_ and fn then
                    local copy = {type = type_, name = luaName[fn:gsub('%d%d$', '')], class = block:match('of class  ([%w_]+)'),
                                  args = {}}
                    for check, index, rest in block:gmatch('!(tolua_is%w+)%(tolua_S,(%d+),([^\n]*)') do
                        copy.args[tonumber(index)] = rest:match('^"([^"]+)"') or check
                    end
                    copies[#copies + 1] = copy
                    pushed[type_] = true
                end
            end
        end
        local MAKE = {
            CCDirector = function() return CCDirector:sharedDirector() end,
            CCEGLViewProtocol = function() return CCEGLView:sharedOpenGLView() end,
            CCTouch = function() TOUCH:setTouchInfo(0, 1, 2) return TOUCH end,
            CCTexture2D = function() return CCTextureCache:sharedTextureCache():addImage(IMG) end,
            CCSpriteFrame = function() return CCSpriteFrame:create(IMG, CCRectMake(0, 0, 4, 4)) end,
            CCTextureAtlas = function() return CCTextureAtlas:create(IMG, 2) end,
            CCLayerColor = function() return CCLayerColor:create(ccc4(1, 2, 3, 4)) end,
            CCLayerGradient = function() return CCLayerGradient:create(ccc4(1, 2, 3, 4), ccc4(5, 6, 7, 8)) end,
            CCPointArray = function() local a = CCPointArray:create(1) a:addControlPoint(ccp(1, 1)) return a end,
            CCGrid3DAction = function() return CCWaves3D:create(1, CCSizeMake(2, 2), 1, 1) end,
            CCTiledGrid3DAction = function() return CCShakyTiles3D:create(1, CCSizeMake(2, 2), 1, false) end,
            CCLens3D = function() return CCLens3D:create(1, CCSizeMake(2, 2), ccp(1, 1), 3) end,
            CCRipple3D = function() return CCRipple3D:create(1, CCSizeMake(2, 2), ccp(1, 1), 3, 1, 1) end,
            CCTwirl = function() return CCTwirl:create(1, CCSizeMake(2, 2), ccp(1, 1), 1, 1) end,
            CCShuffleTiles = function() return CCShuffleTiles:create(1, CCSizeMake(2, 2), 1) end,
            CCMotionStreak = function() return CCMotionStreak:create(1, 1, 4, ccc3(1, 2, 3), IMG) end,
            CCAtlasNode = function() return CCAtlasNode:create(IMG, 4, 4, 2) end,
            CCMenuItem = function() return CCMenuItemImage:create(IMG, IMG) end,
            CCMenuItemLabel = function() return CCMenuItemLabel:create(CCLabelTTF:create('a', 'DejaVu Sans', 8)) end,
            CCMenuItemSprite = function() return CCMenuItemSprite:create(CCSprite:create(IMG), CCSprite:create(IMG)) end,
            CCMenuItemImage = function() return CCMenuItemImage:create(IMG, IMG) end,
            CCMenuItemToggle = function() return CCMenuItemToggle:create(CCMenuItemImage:create(IMG, IMG)) end,
            CCParticleSystem = function() return CCParticleSystemQuad:new_local() end,
            CCParticleBatchNode = function() return CCParticleBatchNode:create(IMG) end,
            CCProgressTimer = function() return CCProgressTimer:create(CCSprite:create(IMG)) end,
            CCTextFieldTTF = function() return CCTextFieldTTF:textFieldWithPlaceHolder('a', 'DejaVu Sans', 8) end,
            CCScale9Sprite = function() return CCScale9Sprite:create(IMG) end,
            CCControl = function() return CCControlButton:create() end,
            CCControlPotentiometer = function() return CCControlPotentiometer:create(IMG, IMG, IMG) end,
            CCControlSlider = function() return CCControlSlider:create(IMG, IMG, IMG) end,
            CCControlSwitch = function() return CCControlSwitch:create(CCSprite:create(IMG), CCSprite:create(IMG),
                                                                       CCSprite:create(IMG), CCSprite:create(IMG)) end,
        }
        local function make(class)
            local ok, made = pcall(MAKE[class] or function() return _G[class]:create() end)
            if ok and type(made) == 'userdata' then return made end
            ok, made = pcall(function() return _G[class]:create(IMG) end)
            if ok and type(made) == 'userdata' then return made end
        end
        local VALUES = {
            tolua_isnumber = function() return 1 end,
            tolua_isstring = function() return IMG end,
            tolua_isboolean = function() return false end,
            CCPoint = function() return ccp(1, 1) end,
            CCSize = function() return CCSizeMake(2, 2) end,
            CCRect = function() return CCRectMake(0, 0, 2, 2) end,
            CCAffineTransform = function() return CCAffineTransformMakeIdentity() end,
            ccColor3B = function() return ccc3(1, 2, 3) end,
            ccColor4B = function() return ccc4(1, 2, 3, 4) end,
        }
        local failures, handedOut, reached, missed = {}, {}, 0, {}
        for _, copy in ipairs(copies) do
            local args, n, usable, called = {}, 0, true, false
            for i = 1, 10 do
                local wanted = copy.args[i]
                if wanted == nil or wanted == 'tolua_isnoobj' then break end
                wanted = wanted:gsub('^const ', '')
                if i == 1 and copy.class and wanted == copy.class then
                    args[i] = make(copy.class)
                elseif i == 1 and copy.class and wanted == 'tolua_isusertable' then
                    args[i] = _G[copy.class]
                elseif VALUES[wanted] then
                    args[i] = VALUES[wanted]()
                else
                    args[i] = make(wanted)
                end
                usable = usable and args[i] ~= nil
                n = i
            end
            local target = copy.class and _G[copy.class] and _G[copy.class][copy.name] or _G[copy.name]
            if usable and target then
                local ok, result = pcall(function()
                    local value = target(unpack(args, 1, n))
                    local type_ = tolua.type(value)
                    value = nil
                    collectgarbage()
                    return type_
                end)
                local label = (copy.class or '') .. '.' .. tostring(copy.name)
                if not ok then
                    failures[#failures + 1] = label .. ': ' .. tostring(result)
                elseif result == copy.type then
                    handedOut[copy.type] = true
                    reached, called = reached + 1, true
                end
            end
            if not called then missed[#missed + 1] = (copy.class or '') .. '.' .. tostring(copy.name) end
            args = nil
            collectgarbage()
        end
        for type_ in pairs(pushed) do
            if not handedOut[type_] then failures[#failures + 1] = 'no ' .. type_ .. ' copy was handed out' end
        end
        assert(#failures == 0, table.concat(failures, '\n'))
        REACHED, COPIES, MISSED = reached, #copies, table.concat(missed, ' ')
    )lua");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, "");
    EXPECT_EQ(output.find("a collector runs only"), std::string::npos) << output;
    // For the reader: the bindings the test found no receiver or arguments for.
    std::printf(
        "record copies handed out and collected: %g of the %g bindings that make them; not reached: %s\n",
        number("REACHED"), number("COPIES"), text("MISSED").c_str());
}

TEST_F(ScriptSafetyTest, TheToluaModuleRefusesWhatItCannotDoSafely) {
    expectSurvived({
        {"assert(tolua.cast(CCNode:create(), 'NoSuchType') == nil)", nullptr, nullptr},
        {"assert(tolua.cast(CCNode:create(), 'CCArray') == nil)", nullptr, nullptr},
        {"assert(tolua.cast(ccc3(1, 2, 3), 'CCPoint') == nil)", nullptr, nullptr},
        {"assert(tolua.cast(CCSprite:create(IMG), 'CCRGBAProtocol') == nil)", nullptr, nullptr},
        // A glyph the label made is first seen as a CCObject: it casts to what it really is, and only to
        // that.
        {"local g = CCLabelBMFont:create('AB', FNT):getChildren():objectAtIndex(0) "
         "assert(tolua.type(g) == 'CCObject') assert(tolua.cast(g, 'CCLabelTTF') == nil) "
         "assert(tolua.type(tolua.cast(g, 'CCSprite')) == 'CCSprite')",
         nullptr, nullptr},
        {"local s = CCSprite:create(IMG) assert(tolua.cast(s, 'CCNode') == s)", nullptr, nullptr},
        {"tolua.cast(42, 'CCNode')", "no engine object or record", nullptr},
        {"tolua.inherit()", "bad argument #1 to 'inherit'", nullptr},
        {"tolua.setpeer(CCNode:create(), CCNode:create())", "setpeer: argument #2 must be a table or nil",
         nullptr},
        {"local n = CCNode:create() tolua.setpeer(n, {x = 1}) assert(tolua.getpeer(n).x == 1)", nullptr,
         nullptr},
        {"tolua.takeownership(CCNode:create())",
         "takeownership: a script cannot hand an object to the collector", nullptr},
        {"tolua.takeownership(S())", "takeownership", nullptr},
    });
}

}  // namespace

namespace {

// Boxes handed out for objects the frame's pool frees, and for fields of records the collector frees: once
// their owner is gone they refuse calls instead of reading freed memory.
TEST_F(ScriptSafetyTest, BoxesDoNotOutliveWhatTheyPointAt) {
    expectSurvived({
        {"pa = CCPointArray:create(2) pr = CCPointArray:create(2):reverse() "
         "ei = CCEaseIn:create(CCMoveBy:create(1, ccp(1, 1)), 2) "
         "eo = CCEaseElasticOut:create(CCMoveBy:create(1, ccp(1, 1))) "
         "eb = CCEaseBounceInOut:create(CCMoveBy:create(1, ccp(1, 1))) "
         "lr = CCLayerRGBA:create() v = CCDictionary:create():valueForKey('missing') "
         "nr = CCNodeRGBA:new() rp = nr.__CCRGBAProtocol__ assert(rp:getOpacity() == 255) nr:autorelease()",
         nullptr, nullptr},
        {"pa:count()", "invalid 'self' in function 'count'", nullptr},
        {"pr:count()", "invalid 'self' in function 'count'", nullptr},
        {"ei:getDuration()", "invalid 'self' in function 'getDuration'", nullptr},
        {"eo:getPeriod()", "invalid 'self' in function 'getPeriod'", nullptr},
        {"eb:getDuration()", "invalid 'self' in function 'getDuration'", nullptr},
        {"lr:getOpacity()", "invalid 'self' in function 'getOpacity'", nullptr},
        {"v:getCString()", "invalid 'self' in function 'getCString'", nullptr},
        {"rp:getOpacity()", "invalid 'self' in function 'getOpacity'", nullptr},
        // A record's field outlives the record only by keeping it.
        {"q = ccV3F_C4B_T2F_Quad() tl = q.tl q = nil collectgarbage() collectgarbage() "
         "tl.vertices.x = 5 assert(tl.vertices.x == 5)",
         nullptr, nullptr},
        {"b = ccBezierConfig() p = b.controlPoint_1 b = nil collectgarbage() p.x = 3 assert(p.x == 3)",
         nullptr, nullptr},
    });
}

}  // namespace
