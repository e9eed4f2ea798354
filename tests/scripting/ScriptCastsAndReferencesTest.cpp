#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCScene.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTextureCache.h"
#include "platform/services/WebViewLayer.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// What correct game scripts do at the binding's checks: cast what they find among a scene's children, read
// the matrix stacks through a record of their own, and give back references calls handed them. The running
// scene is the Lua global `scene`; `img` is a loadable 16 x 16 image.
class ScriptCastsAndReferencesTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        std::vector<uint8_t> rgba(16 * 16 * 4, 255);
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 16, 16, rgba));
        setString("img", folder.writeScrambled("img.png", folder.read("plain.png")));
        CCScene* running = CCScene::create();
        m_director->runWithScene(running);
        frame();
        give("scene", running, "CCScene");
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
    }
    test::TempFolder folder;
};

struct CastCase {
    const char* object;  // a Lua global
    const char* target;
    const char* type;  // tolua.type of the result, "nil" when refused
};

// Objects whose own class no package declares (the in-game web page's layer, the switch's inner sprite) cast
// to every declared class they are, and to nothing else.
TEST_F(ScriptCastsAndReferencesTest, CastsReachEveryDeclaredClassAnObjectIs) {
    openInnerWebPage("about:blank", "page");
    ok("sw = CCControlSwitch:create(CCSprite:create(img), CCSprite:create(img), CCSprite:create(img), "
       "CCSprite:create(img)) scene:addChild(sw) "
       "local kids = scene:getChildren() "
       "for i = 0, kids:count() - 1 do "
       "  local kid = kids:objectAtIndex(i) "
       "  if tolua.cast(kid, 'CCControlSwitch') == nil then web = kid end "
       "end "
       "inner = sw:getChildren():objectAtIndex(0)");
    auto* layer = dynamic_cast<WebViewLayer*>(global<CCObject>("web"));
    ASSERT_NE(layer, nullptr) << "the script found the page's layer";
    ASSERT_EQ(text("tolua.type(inner)"), "CCObject");
    const CastCase cases[] = {
        {"web", "CCLayer", "CCLayer"},           {"web", "CCNode", "CCLayer"},
        {"web", "CCObject", "CCLayer"},          {"web", "CCSprite", "nil"},
        {"web", "CCLayerColor", "nil"},          {"web", "CCScene", "nil"},
        {"inner", "CCSprite", "CCSprite"},       {"inner", "CCNodeRGBA", "CCSprite"},
        {"inner", "CCNode", "CCSprite"},         {"inner", "CCLayer", "nil"},
        {"inner", "CCLabelTTF", "nil"},          {"inner", "CCControlSwitch", "nil"},
        {"inner", "const CCSprite", "CCSprite"},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " to " + c.target);
        EXPECT_EQ(text(std::string("(function() local cast = tolua.cast(") + c.object + ", '" + c.target +
                       "') return cast and tolua.type(cast) or 'nil' end)()"),
                  c.type);
    }
    // What the casts hand out is the object itself, usable as that class.
    EXPECT_EQ(text("tolua.cast(web, 'CCLayer') == web"), "true");
    EXPECT_EQ(number("tolua.cast(web, 'CCLayer'):getContentSize().width"), layer->getContentSize().width);
    EXPECT_EQ(number("tolua.cast(inner, 'CCSprite'):getTexture():getPixelsWide()"), 16);
    frame();
}

struct RecordCastCase {
    const char* source;  // a Lua expression
    const char* target;
    bool allowed;
};

// A record reads as another record no larger than itself; anything else is refused.
TEST_F(ScriptCastsAndReferencesTest, RecordsCastToRecordsTheyHoldRoomFor) {
    const RecordCastCase cases[] = {
        {"ccV3F_C4B_T2F_Quad()", "kmMat4", true},  // 96 bytes into 64
        {"ccV2F_C4F_T2F_Quad:new_local()", "kmMat4", true},
        {"ccV2F_C4B_T2F_Quad()", "const kmMat4", true},
        {"CCRect(1, 2, 3, 4)", "ccColor4F", true},  // the same size
        {"CCRect(1, 2, 3, 4)", "CCPoint", true},
        {"ccc4f(1, 2, 3, 4)", "kmMat4", false},  // 16 bytes: too small
        {"ccc3(1, 2, 3)", "CCPoint", false},
        {"CCPoint(1, 2)", "CCRect", false},
        {"ccV3F_C4B_T2F_Quad()", "CCNode", false},  // a record is no engine object
        {"CCNode:create()", "kmMat4", false},       // nor the other way round
        {"ccV3F_C4B_T2F_Quad()", "SimpleAudioEngine", false},
        {"ccV3F_C4B_T2F_Quad()", "CCRGBAProtocol", false},
    };
    for (const RecordCastCase& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.target);
        EXPECT_EQ(text(std::string("tolua.cast(") + c.source + ", '" + c.target + "') ~= nil"),
                  c.allowed ? "true" : "false");
    }
    // A view writes into its source record, which keeps its own class.
    ok("r = CCRect(1, 2, 3, 4) c = tolua.cast(r, 'ccColor4F') c.b = 30");
    EXPECT_EQ(number("r.size.width"), 30);
    EXPECT_EQ(text("tolua.type(r)"), "CCRect");
    // The view keeps its source alive; the source's collector, not the view, frees it.
    ok("c = tolua.cast(ccV2F_C4F_T2F_Quad(), 'ccColor4F') collectgarbage() collectgarbage() c.a = 5");
    EXPECT_EQ(number("c.a"), 5);
    EXPECT_EQ(errorOf("rawget(ccColor4F, '.collector')(c)"), "a collector runs only on an object Lua owns");
    ok("c = nil r = nil collectgarbage() collectgarbage()");
}

// The matrix-stack functions through a matrix the script made by casting a record of its own.
TEST_F(ScriptCastsAndReferencesTest, MatrixStackFunctionsTakeACastRecord) {
    ok("m = tolua.cast(ccV3F_C4B_T2F_Quad(), 'kmMat4') "
       "kmGLMatrixMode(0x1700) kmGLPushMatrix() kmGLLoadIdentity() kmGLTranslatef(5, 6, 7) "
       "kmGLGetMatrix(0x1700, m)");
    EXPECT_EQ(number("m.mat[12] * 100 + m.mat[13] * 10 + m.mat[14] + m.mat[0] + m.mat[15]"), 567 + 2);
    // Load it, multiply by it: the translations add up.
    ok("kmGLLoadIdentity() kmGLLoadMatrix(m) kmGLMultMatrix(m) "
       "back = tolua.cast(ccV2F_C4F_T2F_Quad(), 'kmMat4') kmGLGetMatrix(0x1700, back)");
    EXPECT_EQ(number("back.mat[12] * 100 + back.mat[13] * 10 + back.mat[14]"), 1000 + 120 + 14);
    // Popping brings back the stack's matrix from before the push.
    ok("kmGLPopMatrix() kmGLGetMatrix(0x1700, back)");
    EXPECT_NE(number("back.mat[12]"), 10);
    EXPECT_EQ(number("back.mat[15]"), 1);
}

struct HandedBackCase {
    const char* call;  // with `a` an array holding the nodes `o` and `p`, in that order
    const char* giveBack;
    const char* error;      // "" when the script may give the reference back
    const char* afterward;  // a Lua condition that holds after the give-back (or null)
};

// A call that leaves a reference with the caller lets the script give it back, once; a call that leaves none
// does not. `held` has the nodes' counts while the array held them.
TEST_F(ScriptCastsAndReferencesTest, ReferencesHandedToTheScriptCanBeGivenBack) {
    const HandedBackCase cases[] = {
        {"a:removeObject(o, false)", "o:release()", "", "o:retainCount() == held.o - 1"},
        {"a:removeObject(o, false)", "o:autorelease()", "", "o:retainCount() == held.o"},
        {"a:removeObjectAtIndex(1, false)", "p:release()", "", "p:retainCount() == held.p - 1"},
        {"a:removeLastObject(false)", "p:release()", "", "p:retainCount() == held.p - 1 and a:count() == 1"},
        {"a:removeObject(o, false)", "o:release() o:release()", "release beyond",
         "o:retainCount() == held.o - 1"},
        {"a:removeObject(o)", "o:release()", "release beyond", "o:retainCount() == held.o - 1"},
        {"a:removeObjectAtIndex(0, true)", "o:release()", "release beyond", nullptr},
        {"a:removeLastObject()", "p:release()", "release beyond", nullptr},
        {"a:removeObject(CCNode:create(), false)", "o:release()", "release beyond", "a:count() == 2"},
        {"a:removeAllObjects() a:removeLastObject(false)", "p:release()", "release beyond", nullptr},
        {"a:replaceObjectAtIndex(0, CCNode:create(), false)", "o:release()", "release beyond", nullptr},
        {"a:fastRemoveObject(o)", "o:release()", "release beyond", nullptr},
        {"a:removeObjectAtIndex(5, false)", "o:release()", "release beyond", "a:count() == 2"},
        {"c = a:copy()", "c:release()", "", nullptr},
        {"scene:addChild(o) pcall(function() scene:getChildren():removeObject(o, false) end)", "o:release()",
         "release beyond", "o:getParent() == scene"},
    };
    for (const HandedBackCase& c : cases) {
        SCOPED_TRACE(c.call);
        ok("a = CCArray:create() o = CCNode:create() p = CCNode:create() a:addObject(o) a:addObject(p) "
           "held = {o = o:retainCount(), p = p:retainCount()}");
        run(c.call);
        const std::string given = run(c.giveBack);
        if (*c.error)
            EXPECT_NE(given.find(c.error), std::string::npos) << given;
        else
            EXPECT_EQ(given, "");
        if (c.afterward)
            EXPECT_EQ(run(std::string("assert(") + c.afterward + ")"), "");
        ok("scene:removeAllChildrenWithCleanup(true) a, o, p, c = nil");
        frame();
        ok("collectgarbage()");
    }
}

}  // namespace
