/*
 * Keeps GL shader programs in a dictionary by string key: a process-wide instance is made on first
 * request and, depending on a static switch read at that moment, either compiles the eight
 * built-in programs straight away or builds each one the first time programForKey asks for its
 * key. The kKeys table maps each built-in type index to its key, and loadDefaultShader holds the
 * sources and attribute bindings for each type. After the GL context is lost, reloadDefaultShaders
 * rebuilds inside the existing program objects only those built-in programs already in the table.
 */
#include "engine/render/CCShaderCache.h"

#include <cstring>
#include <string>

#include "engine/base/CCDictionary.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccShaders.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

namespace {

CCShaderCache* s_sharedShaderCache = nullptr;
// Read only by init, so it has to be set before the shared cache is first requested to affect that
// cache.
bool s_defaultsOnFirstUse = false;

// Indexed by the shader type enum, so the order of the entries has to match the enum.
const char* const kKeys[kCCShaderType_MAX] = {
    kCCShader_PositionTextureColor, kCCShader_PositionTextureColorAlphaTest, kCCShader_PositionColor,
    kCCShader_PositionTexture,      kCCShader_PositionTexture_uColor,        kCCShader_PositionTextureA8Color,
    kCCShader_Position_uColor,      kCCShader_PositionLengthTexureColor,
};

}  // namespace

CCShaderCache* CCShaderCache::sharedShaderCache() {
    if (!s_sharedShaderCache) {
        s_sharedShaderCache = new CCShaderCache();
        s_sharedShaderCache->init();
    }
    return s_sharedShaderCache;
}

// The next sharedShaderCache call then makes and initialises a new cache.
void CCShaderCache::purgeSharedShaderCache() { CC_SAFE_RELEASE_NULL(s_sharedShaderCache); }

CCShaderCache::CCShaderCache() = default;
CCShaderCache::~CCShaderCache() = default;

bool CCShaderCache::init() {
    m_pPrograms.adopt(new CCDictionary());
    m_bDefaultsOnFirstUse = s_defaultsOnFirstUse;
    if (!m_bDefaultsOnFirstUse)
        loadDefaultShaders();
    return true;
}

void CCShaderCache::setDefaultsOnFirstUse(bool onFirstUse) { s_defaultsOnFirstUse = onFirstUse; }

void CCShaderCache::loadDefaultShaders() {
    // addProgram's dictionary retains each program, so releasing the creation reference leaves the
    // dictionary as the only owner.
    for (int type = 0; type < kCCShaderType_MAX; ++type) {
        CCGLProgram* program = new CCGLProgram();
        loadDefaultShader(program, type);
        addProgram(program, kKeys[type]);
        program->release();
    }
}

void CCShaderCache::reloadDefaultShaders() {
    for (int type = 0; type < kCCShaderType_MAX; ++type) {
        // A program never used yet is built on its first use, in the new context.
        CCGLProgram* program =
            m_pPrograms ? static_cast<CCGLProgram*>(m_pPrograms->objectForKey(std::string(kKeys[type])))
                        : nullptr;
        if (!program)
            continue;
        // The same object is reset and recompiled, so holders of the pointer keep a valid program.
        program->reset();
        loadDefaultShader(program, type);
    }
}

// A type outside the enum returns before linking and leaves the program untouched; for known types
// the attributes are bound before link, which is when those bindings take effect.
void CCShaderCache::loadDefaultShader(CCGLProgram* p, int type) {
    switch (type) {
    case kCCShaderType_PositionTextureColor:
        p->initWithVertexShaderByteArray(ccPositionTextureColor_vert, ccPositionTextureColor_frag);
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        p->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
        p->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
        break;
    case kCCShaderType_PositionTextureColorAlphaTest:
        p->initWithVertexShaderByteArray(ccPositionTextureColor_vert, ccPositionTextureColorAlphaTest_frag);
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        p->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
        p->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
        break;
    case kCCShaderType_PositionColor:
        p->initWithVertexShaderByteArray(ccPositionColor_vert, ccPositionColor_frag);
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        p->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
        break;
    case kCCShaderType_PositionTexture:
        p->initWithVertexShaderByteArray(ccPositionTexture_vert, ccPositionTexture_frag);
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        p->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
        break;
    case kCCShaderType_PositionTexture_uColor:
        p->initWithVertexShaderByteArray(ccPositionTexture_uColor_vert, ccPositionTexture_uColor_frag);
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        p->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
        break;
    case kCCShaderType_PositionTextureA8Color:
        p->initWithVertexShaderByteArray(ccPositionTextureA8Color_vert, ccPositionTextureA8Color_frag);
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        p->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
        p->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
        break;
    case kCCShaderType_Position_uColor:
        p->initWithVertexShaderByteArray(ccPosition_uColor_vert, ccPosition_uColor_frag);
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        break;
    case kCCShaderType_PositionLengthTexureColor:
        p->initWithVertexShaderByteArray(ccPositionColorLengthTexture_vert,
                                         ccPositionColorLengthTexture_frag);
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        p->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
        p->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
        break;
    default:
        return;
    }
    p->link();
    p->updateUniforms();
}

CCGLProgram* CCShaderCache::programForKey(const char* key) {
    if (!key || !m_pPrograms)
        return nullptr;
    if (auto* program = static_cast<CCGLProgram*>(m_pPrograms->objectForKey(std::string(key))))
        return program;
    // Only the eight built-in keys can be built on demand; any other missing key gives null even
    // when the switch is on.
    return m_bDefaultsOnFirstUse ? loadDefaultOnFirstUse(key) : nullptr;
}

CCGLProgram* CCShaderCache::loadDefaultOnFirstUse(const char* key) {
    // A linear search over the eight built-in keys; a match is built, stored and returned.
    for (int type = 0; type < kCCShaderType_MAX; ++type) {
        if (std::strcmp(key, kKeys[type]) != 0)
            continue;
        // Building a program makes it the current one; whoever asked may be between its own use() and draw.
        GLint current = 0;
        ccGLFunctions().getIntegerv(GL_CURRENT_PROGRAM, &current);
        CCGLProgram* program = new CCGLProgram();
        loadDefaultShader(program, type);
        addProgram(program, kKeys[type]);
        program->release();
        // Makes the program found before the build current again.
        ccGLUseProgram(static_cast<GLuint>(current));
        return program;
    }
    return nullptr;
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key) {
    if (!program || !key)
        return;
    // Lets a cache made only by the constructor, without init, accept programs.
    if (!m_pPrograms)
        m_pPrograms.adopt(new CCDictionary());
    m_pPrograms->setObject(program, std::string(key));
}

}  // namespace tessera
