/*
 * Keeps one lazily made configuration object whose dictionary holds three build facts from init
 * and the driver facts read by gatherGPUInfo. gatherGPUInfo reads each driver value through the GL
 * function table, stores it in a field for the fast accessors and mirrors it into the dictionary
 * under a "gl." key. The typed getters read entries back, converting between stored kinds where
 * they can. purgeConfiguration drops the instance, so the next sharedConfiguration call builds and
 * inits a fresh one whose driver fields read 0 or false until gatherGPUInfo runs again.
 */
#include "engine/CCConfiguration.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>

#include "engine/base/CCBool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

namespace {

CCConfiguration* s_sharedConfiguration = nullptr;

// GL_MAX_SAMPLES of the multisample extensions; not in the ES 2.0 header.
const GLenum kMaxSamples = 0x8D57;

// Turns a missing GL string into empty text, so the CCString values made from it and the extension
// search get a valid C string.
const char* glText(GLenum name) {
    const char* text = reinterpret_cast<const char*>(ccGLFunctions().getString(name));
    return text ? text : "";
}

}  // namespace

const char* tesseraVersion() { return "2.1.5"; }

// The first call builds the instance and stores its build facts; later calls return that same
// object until purgeConfiguration.
CCConfiguration* CCConfiguration::sharedConfiguration() {
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new CCConfiguration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void CCConfiguration::purgeConfiguration() { CC_SAFE_RELEASE_NULL(s_sharedConfiguration); }

CCConfiguration::~CCConfiguration() = default;

// Makes a new dictionary on each call, so entries set earlier through setObject do not survive a
// second init.
bool CCConfiguration::init() {
    m_pValueDict = CCDictionary::create();
    m_pValueDict->setObject(CCString::create(tesseraVersion()), "tessera.version");
    m_pValueDict->setObject(CCBool::create(false), "tessera.compiled_with_profiler");
    m_pValueDict->setObject(CCBool::create(true), "tessera.compiled_with_gl_state_cache");
    return true;
}

// With a driver maximum of 4096, a 4096 x 4096 window (about 16.8 M pixels) passes, while 5000 x
// 100 is refused for its width. Before gatherGPUInfo the side limit equals the 64 M cap, so only
// the pixel count binds. fabs judges a negative size by its magnitude. A NaN makes every
// comparison false and so is refused.
bool CCConfiguration::refusesWindowInPixels(const char* setter, double width, double height) const {
    constexpr double kMaxPixels = 64.0 * 1024 * 1024;
    const double side = m_nMaxTextureSize > 0 ? m_nMaxTextureSize : kMaxPixels;
    const double w = std::fabs(width);
    const double h = std::fabs(height);
    if (w <= side && h <= side && w * h <= kMaxPixels)
        return false;
    CCLog("%s: refused a window of %.0f x %.0f pixels (more than %.0f a side or 64 M in all); the old value "
          "is kept",
          setter, width, height, side);
    return true;
}

void CCConfiguration::gatherGPUInfo() {
    m_pValueDict->setObject(CCString::create(glText(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(CCString::create(glText(GL_RENDERER)), "gl.renderer");
    m_pValueDict->setObject(CCString::create(glText(GL_VERSION)), "gl.version");

    // Only the pointer is kept; the text stays owned by the driver.
    m_pGlExtensions = glText(GL_EXTENSIONS);

    ccGLFunctions().getIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    m_pValueDict->setObject(CCInteger::create(m_nMaxTextureSize), "gl.max_texture_size");

    ccGLFunctions().getIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &m_nMaxTextureUnits);
    m_pValueDict->setObject(CCInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");

    // A driver without multisampling leaves the value alone or flags the enum; either way 0 stands.
    GLint samples = 0;
    ccGLFunctions().getIntegerv(kMaxSamples, &samples);
    // Drains every pending error flag, so the flag an unsupported enum raises here is not reported
    // by a later getError elsewhere.
    while (ccGLFunctions().getError() != GL_NO_ERROR) {
    }
    m_nMaxSamplesAllowed = samples;
    m_pValueDict->setObject(CCInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(CCBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");

    // Set without a query: NPOT is reported true on every driver.
    m_bSupportsNPOT = true;
    m_pValueDict->setObject(CCBool::create(m_bSupportsNPOT), "gl.supports_NPOT");

    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(CCBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");

    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(CCBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");

    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    m_pValueDict->setObject(CCBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

// A plain substring match over the whole extension list.
bool CCConfiguration::checkForGLExtension(const std::string& searchName) const {
    return m_pGlExtensions && std::strstr(m_pGlExtensions, searchName.c_str()) != nullptr;
}

// A null key gives null without reaching the dictionary.
CCObject* CCConfiguration::getObject(const char* key) const {
    return key ? m_pValueDict->objectForKey(std::string(key)) : nullptr;
}

void CCConfiguration::setObject(const char* key, CCObject* value) {
    if (!key)
        return;
    if (value)
        m_pValueDict->setObject(value, std::string(key));
    else
        m_pValueDict->removeObjectForKey(std::string(key));
}

// A value of any other type gives the default. For example, "tessera.version" gives its text, and
// a CCBool stored under a key gives the default.
const char* CCConfiguration::getCString(const char* key, const char* defaultValue) const {
    if (auto* text = dynamic_cast<CCString*>(getObject(key)))
        return text->getCString();
    return defaultValue;
}

bool CCConfiguration::getBool(const char* key, bool defaultValue) const {
    CCObject* value = getObject(key);
    if (auto* b = dynamic_cast<CCBool*>(value))
        return b->getValue();
    if (auto* text = dynamic_cast<CCString*>(value))
        return text->boolValue();
    return defaultValue;
}

// Checked in this order. A CCInteger of 30 gives 30.0, and a CCString "30" is parsed by
// doubleValue.
double CCConfiguration::getNumber(const char* key, double defaultValue) const {
    CCObject* value = getObject(key);
    if (auto* d = dynamic_cast<CCDouble*>(value))
        return d->getValue();
    if (auto* i = dynamic_cast<CCInteger*>(value))
        return i->getValue();
    if (auto* text = dynamic_cast<CCString*>(value))
        return text->doubleValue();
    return defaultValue;
}

}  // namespace tessera
