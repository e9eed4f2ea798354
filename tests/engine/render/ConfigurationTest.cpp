/*
 * Tests for the shared CCConfiguration. Build facts and the version are present from the start.
 * Typed getters convert stored objects and fall back to a default. Driver facts stay false or zero
 * until gatherGPUInfo runs under a live GL context. Both fixtures purge the configuration and the
 * pool manager in TearDown, so the next test fetches a new shared instance with nothing gathered.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/base/CCBool.h"
#include "engine/CCConfiguration.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "engine/base/CCAutoreleasePool.h"
#include "tests/support/GLTestContext.h"

using namespace tessera;

namespace {

class ConfigurationTest : public ::testing::Test {
protected:
    void TearDown() override {
        CCConfiguration::purgeConfiguration();
        CCPoolManager::purgePoolManager();
    }
    // Each test gets a newly constructed fixture, so this fetches the shared instance after the
    // previous test's purge.
    CCConfiguration* config = CCConfiguration::sharedConfiguration();
};

class ConfigurationGLTest : public test::GLContextTest {
protected:
    void TearDown() override {
        CCConfiguration::purgeConfiguration();
        CCPoolManager::purgePoolManager();
        // The configuration and pools are purged before the GL context is torn down.
        test::GLContextTest::TearDown();
    }
};

}  // namespace

TEST_F(ConfigurationTest, BuildFactsAndVersion) {
    EXPECT_STREQ(tesseraVersion(), "2.1.5");
    EXPECT_STREQ(config->getCString("tessera.version"), "2.1.5");
    EXPECT_FALSE(config->getBool("tessera.compiled_with_profiler", true));
    EXPECT_TRUE(config->getBool("tessera.compiled_with_gl_state_cache", false));
    EXPECT_EQ(CCConfiguration::sharedConfiguration(), config);
}

TEST_F(ConfigurationTest, DriverFactsAreFalseUntilGathered) {
    // ConfigurationTest has no GL context and never calls gatherGPUInfo, so every driver fact
    // reads as false, zero or absent.
    EXPECT_FALSE(config->supportsNPOT());
    EXPECT_EQ(config->getMaxTextureSize(), 0);
    EXPECT_FALSE(config->checkForGLExtension(""));
    EXPECT_FALSE(config->checkForGLExtension("GL_OES_vertex_array_object"));
    EXPECT_EQ(config->getObject("gl.vendor"), nullptr);
}

TEST_F(ConfigurationTest, TypedGettersConvertAndFallBack) {
    struct Case {
        const char* what;
        CCObject* value;
        double number;
        bool flag;
        const char* text;
    };
    // Rows list the expected number, flag and text for one stored value. Integers, doubles and
    // numeric text convert to numbers. The text "true" is 0 as a number but true as a flag, and
    // the text "0" is false. A stored bool gives the number and text defaults, and only string
    // values replace the text default.
    const Case cases[] = {
        {"absent", nullptr, 60.0, false, "3d"},
        {"integer 30", CCInteger::create(30), 30.0, false, "3d"},
        {"double 12.25", CCDouble::create(12.25), 12.25, false, "3d"},
        {"text 30.5", CCString::create("30.5"), 30.5, true, "30.5"},
        {"text true", CCString::create("true"), 0.0, true, "true"},
        {"text 0", CCString::create("0"), 0.0, false, "0"},
        {"bool true", CCBool::create(true), 60.0, true, "3d"},
    };
    for (const Case& c : cases) {
        // Each row overwrites the same key. The "absent" row comes first so the key holds no
        // earlier value.
        config->setObject("tessera.fps", c.value);
        EXPECT_DOUBLE_EQ(config->getNumber("tessera.fps", 60), c.number) << c.what;
        EXPECT_EQ(config->getBool("tessera.fps", false), c.flag) << c.what;
        EXPECT_STREQ(config->getCString("tessera.fps", "3d"), c.text) << c.what;
    }
    // A null key gives the default instead of failing.
    EXPECT_STREQ(config->getCString(nullptr, "dflt"), "dflt");
}

TEST_F(ConfigurationGLTest, GathersTheFactsOfMesa) {
    CCConfiguration* config = CCConfiguration::sharedConfiguration();
    config->gatherGPUInfo();
    // Expected strings come from the driver itself, so the checks do not depend on which Mesa
    // build runs them.
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    EXPECT_STREQ(config->getCString("gl.vendor"), vendor);
    EXPECT_STREQ(config->getCString("gl.renderer"), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(std::strncmp(config->getCString("gl.version", ""), "OpenGL ES", 9), 0)
        << config->getCString("gl.version");
    GLint maxSize = 0, units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    EXPECT_GE(maxSize, 2048);
    EXPECT_EQ(config->getMaxTextureSize(), maxSize);
    EXPECT_EQ(config->getNumber("gl.max_texture_size"), maxSize);
    EXPECT_EQ(config->getNumber("gl.max_texture_units"), units);
    EXPECT_GE(config->getNumber("gl.max_samples_allowed", -1), 0);
    EXPECT_TRUE(config->supportsNPOT());
    EXPECT_TRUE(config->getBool("gl.supports_NPOT"));
    // Mesa's software renderer: no PVRTC, and the vertex-array and discard extensions are there.
    EXPECT_FALSE(config->supportsPVRTC());
    EXPECT_FALSE(config->getBool("gl.supports_PVRTC", true));
    EXPECT_TRUE(config->getBool("gl.supports_vertex_array_object"));
    EXPECT_TRUE(config->getBool("gl.supports_discard_framebuffer"));
    EXPECT_TRUE(config->checkForGLExtension("GL_OES_vertex_array_object"));
    EXPECT_TRUE(config->checkForGLExtension("GL_OES_vertex")) << "a prefix of an extension name matches";
    EXPECT_FALSE(config->checkForGLExtension("GL_NO_SUCH_extension"));
    // Mesa names GL_EXT_texture_format_BGRA8888, not the IMG form the check looks for.
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    EXPECT_EQ(config->supportsBGRA8888(), std::strstr(ext, "GL_IMG_texture_format_BGRA888") != nullptr);
}
