#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCDictionary;
class CCGLProgram;

// Built-in program types, in the order the cache builds them.
enum {
    kCCShaderType_PositionTextureColor,
    kCCShaderType_PositionTextureColorAlphaTest,
    kCCShaderType_PositionColor,
    kCCShaderType_PositionTexture,
    kCCShaderType_PositionTexture_uColor,
    kCCShaderType_PositionTextureA8Color,
    kCCShaderType_Position_uColor,
    kCCShaderType_PositionLengthTexureColor,
    kCCShaderType_MAX,
};

// Process-wide programs by key; built with the eight built-in programs. Needs a current GL context.
class CCShaderCache : public CCObject {
public:
    // An empty cache without its table (scripts make these); the first addProgram makes the table.
    CCShaderCache();
    static CCShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    ~CCShaderCache() override;

    // Makes the table and compiles the built-in programs, or, with defaults on first use, leaves each to its
    // first programForKey.
    bool init();
    // On: the shared cache compiles each built-in program when it is first asked for, so a start-up pays only
    // for the programs its first frames use (the tessera program). Off by default.
    static void setDefaultsOnFirstUse(bool onFirstUse);
    void loadDefaultShaders();
    // After a GL context loss: rebuilds the built-in programs inside the same program objects.
    void reloadDefaultShaders();
    // Null when absent.
    CCGLProgram* programForKey(const char* key);
    // Retains the program; replaces an existing entry of the key.
    void addProgram(CCGLProgram* program, const char* key);

private:
    void loadDefaultShader(CCGLProgram* program, int type);
    CCGLProgram* loadDefaultOnFirstUse(const char* key);

    CCRefPtr<CCDictionary> m_pPrograms;
    bool m_bDefaultsOnFirstUse = false;
};

}  // namespace tessera
