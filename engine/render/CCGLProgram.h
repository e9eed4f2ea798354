#pragma once

#include <unordered_map>
#include <vector>

#include "engine/base/CCObject.h"
#include "engine/render/ccGLStateCache.h"

namespace tessera {

class CCNode;

// Built-in uniform slots; each names the uniform it looks up.
enum {
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,
    kCCUniform_MAX,
};

#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"

#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
#define kCCUniformAlphaTestValue "CC_alpha_value"
// The node's own four shader values (CCNode::getShaderParam), for programs that declare it.
#define kCCUniformShaderParam_s "u_param"

#define kCCAttributeNameColor "a_color"
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameTexCoord "a_texCoord"

// One OpenGL ES 2.0 program. Sources get a precision line and the built-in uniform declarations in front.
// Uniform uploads go through a per-program cache that skips a value this program already sent to that
// location. Order of use: create and init, addAttribute, link, updateUniforms; per draw: use,
// setUniformsForBuiltins, setUniformForShaderParam. Main thread only (GL context).
class CCGLProgram : public CCObject {
public:
    CCGLProgram() = default;
    ~CCGLProgram() override;

    static CCGLProgram* create();
    // Not linked. Either source may be null (that stage is left out).
    static CCGLProgram* createWithVertexShaderByteArray(const char* vShaderByteArray,
                                                        const char* fShaderByteArray);
    static CCGLProgram* createWithVertexShaderFilename(const char* vShaderFilename,
                                                       const char* fShaderFilename);

    // A stage that fails to compile is logged with its info log and left out; returns true in any case.
    bool initWithVertexShaderByteArray(const char* vShaderByteArray, const char* fShaderByteArray);
    // Files resolved through the file utilities; an unreadable file counts as no source.
    bool initWithVertexShaderFilename(const char* vShaderFilename, const char* fShaderFilename);

    void addAttribute(const char* attributeName, GLuint index);
    // Deletes the shaders afterwards. Does not read the link status; see programLog.
    bool link();
    void updateUniforms();
    void use();

    GLint getUniformLocation(const char* name) const;

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith2fv(GLint location, GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, GLfloat* matrixArray, unsigned int numberOfMatrices);

    // Projection, model-view and their product from the matrix stacks; time values when the program
    // uses them; random values when it declares CC_Random01.
    void setUniformsForBuiltins();
    // The node's shader parameter, when a node is given and the program declares u_param.
    void setUniformForShaderParam(CCNode* node);

    // Info logs as autoreleased text; null when GL has none.
    const char* vertexShaderLog();
    const char* fragmentShaderLog();
    const char* programLog();

    // After a GL context loss: forgets every GL name and the uniform cache without deleting anything.
    void reset();

    GLuint getProgram() const { return m_uProgram; }
    GLint getShaderParamLocation() const { return m_nShaderParamLocation; }
    GLint getBuiltinUniformLocation(int slot) const {
        return slot >= 0 && slot < kCCUniform_MAX ? m_uUniforms[slot] : -1;
    }

private:
    bool compileShader(GLuint* shader, GLenum type, const char* source);
    // True when the bytes differ from what this program last sent to the location (and stores them).
    bool updateUniformLocation(GLint location, const void* data, unsigned int bytes);
    void freeUniformCache();
    const char* logForOpenGLObject(GLuint object, bool isProgram);

    GLuint m_uProgram = 0;
    GLuint m_uVertShader = 0;
    GLuint m_uFragShader = 0;
    GLint m_uUniforms[kCCUniform_MAX] = {};
    // The bytes last sent to each uniform location.
    std::unordered_map<GLint, std::vector<unsigned char>> m_uniformCache;
    bool m_bUsesTime = false;
    GLint m_nShaderParamLocation = -1;
};

}  // namespace tessera
