/*
 * Wraps one OpenGL ES 2.0 program object and the uniform values it has sent. Init compiles each
 * given stage with a precision line and kUniformPreamble in front, and attaches only the stages
 * that compiled. link then links the program and deletes the shader objects, and updateUniforms
 * caches where the built-in uniforms and u_param sit. Every setter goes through
 * updateUniformLocation, which keeps in m_uniformCache the bytes last sent to each location and
 * skips the GL call when the new bytes are the same. The cache is cleared on init, reset and
 * destruction, because locations belong to one program.
 */
#include "engine/render/CCGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/CCNode.h"
#include "engine/base/CCString.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

namespace {

// Put in front of every stage, so shader sources can use the built-in uniforms without declaring
// them; updateUniforms looks up these same names.
const char* const kUniformPreamble = "uniform mat4 CC_PMatrix;\n"
                                     "uniform mat4 CC_MVMatrix;\n"
                                     "uniform mat4 CC_MVPMatrix;\n"
                                     "uniform vec4 CC_Time;\n"
                                     "uniform vec4 CC_SinTime;\n"
                                     "uniform vec4 CC_CosTime;\n"
                                     "uniform vec4 CC_Random01;\n"
                                     "//CC INCLUDES END\n\n";

}  // namespace

CCGLProgram::~CCGLProgram() {
    // Zero means no GL name is held, either because it was never created or because reset forgot
    // it after a context loss, so nothing is deleted in that case.
    if (m_uProgram)
        ccGLDeleteProgram(m_uProgram);
    // Shaders left over from a program that was never linked.
    if (m_uVertShader)
        ccGLFunctions().deleteShader(m_uVertShader);
    if (m_uFragShader)
        ccGLFunctions().deleteShader(m_uFragShader);
    freeUniformCache();
}

// Returns an uninitialised, autoreleased program; the create helpers below run init on it.
CCGLProgram* CCGLProgram::create() {
    CCGLProgram* program = new CCGLProgram();
    program->autorelease();
    return program;
}

CCGLProgram* CCGLProgram::createWithVertexShaderByteArray(const char* vShaderByteArray,
                                                          const char* fShaderByteArray) {
    // The init result is not checked because init returns true in every case, so a failed compile
    // shows only in the log and later in programLog.
    CCGLProgram* program = create();
    program->initWithVertexShaderByteArray(vShaderByteArray, fShaderByteArray);
    return program;
}

CCGLProgram* CCGLProgram::createWithVertexShaderFilename(const char* vShaderFilename,
                                                         const char* fShaderFilename) {
    CCGLProgram* program = create();
    program->initWithVertexShaderFilename(vShaderFilename, fShaderFilename);
    return program;
}

bool CCGLProgram::initWithVertexShaderByteArray(const char* vShaderByteArray, const char* fShaderByteArray) {
    m_uProgram = ccGLFunctions().createProgram();
    // Zeroed before compiling so that a stage with a null source keeps no shader name, and the
    // attach, link and destructor steps skip it.
    m_uVertShader = 0;
    m_uFragShader = 0;
    // compileShader stores the shader name even when compilation fails, so vertexShaderLog can
    // read that shader's info log here.
    if (vShaderByteArray && !compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray))
        CCLog("CCGLProgram: vertex shader did not compile: %s",
              vertexShaderLog() ? vertexShaderLog() : "(no log)");
    if (fShaderByteArray && !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray))
        CCLog("CCGLProgram: fragment shader did not compile: %s",
              fragmentShaderLog() ? fragmentShaderLog() : "(no log)");
    // A stage that failed stays out of the program, so link and programLog show the failure.
    if (m_uVertShader) {
        // The status is queried again because a failed shader still holds a name; only the shaders
        // that compiled get attached.
        GLint ok = 0;
        ccGLFunctions().getShaderiv(m_uVertShader, GL_COMPILE_STATUS, &ok);
        if (ok == GL_TRUE)
            ccGLFunctions().attachShader(m_uProgram, m_uVertShader);
    }
    if (m_uFragShader) {
        GLint ok = 0;
        ccGLFunctions().getShaderiv(m_uFragShader, GL_COMPILE_STATUS, &ok);
        if (ok == GL_TRUE)
            ccGLFunctions().attachShader(m_uProgram, m_uFragShader);
    }
    // Any cached uniform bytes belong to an earlier program, whose locations need not match this
    // one.
    freeUniformCache();
    return true;
}

bool CCGLProgram::initWithVertexShaderFilename(const char* vShaderFilename, const char* fShaderFilename) {
    CCString* vertex = vShaderFilename ? CCString::createWithContentsOfFile(vShaderFilename) : nullptr;
    CCString* fragment = fShaderFilename ? CCString::createWithContentsOfFile(fShaderFilename) : nullptr;
    // A null filename and an unreadable file both reach init as a null source and leave that stage
    // out; only the unreadable file is logged.
    if (vShaderFilename && !vertex)
        CCLog("CCGLProgram: cannot read vertex shader file %s", vShaderFilename);
    if (fShaderFilename && !fragment)
        CCLog("CCGLProgram: cannot read fragment shader file %s", fShaderFilename);
    return initWithVertexShaderByteArray(vertex ? vertex->getCString() : nullptr,
                                         fragment ? fragment->getCString() : nullptr);
}

// GL gets three strings joined in order: the precision line (highp for vertex, mediump for
// fragment), the built-in declarations, then the caller's source. Line numbers in the info log are
// therefore shifted by the lines put in front.
bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const char* source) {
    // A null source leaves *shader untouched, so the caller's zero stays and the stage counts as
    // absent.
    if (!source)
        return false;
    const char* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kUniformPreamble,
        source,
    };
    *shader = ccGLFunctions().createShader(type);
    // A null length array tells GL that each string ends at its terminating NUL.
    ccGLFunctions().shaderSource(*shader, 3, sources, nullptr);
    ccGLFunctions().compileShader(*shader);
    GLint status = 0;
    ccGLFunctions().getShaderiv(*shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

// The binding takes effect only at the next link, so this call must come between init and link.
void CCGLProgram::addAttribute(const char* attributeName, GLuint index) {
    ccGLFunctions().bindAttribLocation(m_uProgram, index, attributeName);
}

// The shaders are still attached when they are deleted, so GL frees them only together with the
// program. Zeroing the names afterwards keeps the destructor and the shader logs from touching
// them again.
bool CCGLProgram::link() {
    ccGLFunctions().linkProgram(m_uProgram);
    if (m_uVertShader)
        ccGLFunctions().deleteShader(m_uVertShader);
    if (m_uFragShader)
        ccGLFunctions().deleteShader(m_uFragShader);
    m_uVertShader = 0;
    m_uFragShader = 0;
    return true;
}

// Must run after link, because uniform locations are fixed only by linking. A name the program
// does not use gives -1, and updateUniformLocation makes every setter ignore -1.
void CCGLProgram::updateUniforms() {
    m_uUniforms[kCCUniformPMatrix] = ccGLFunctions().getUniformLocation(m_uProgram, kCCUniformPMatrix_s);
    m_uUniforms[kCCUniformMVMatrix] = ccGLFunctions().getUniformLocation(m_uProgram, kCCUniformMVMatrix_s);
    m_uUniforms[kCCUniformMVPMatrix] = ccGLFunctions().getUniformLocation(m_uProgram, kCCUniformMVPMatrix_s);
    m_uUniforms[kCCUniformTime] = ccGLFunctions().getUniformLocation(m_uProgram, kCCUniformTime_s);
    m_uUniforms[kCCUniformSinTime] = ccGLFunctions().getUniformLocation(m_uProgram, kCCUniformSinTime_s);
    m_uUniforms[kCCUniformCosTime] = ccGLFunctions().getUniformLocation(m_uProgram, kCCUniformCosTime_s);
    // The time uniforms cost a director query on every draw, so setUniformsForBuiltins computes
    // them only when at least one of the three exists.
    m_bUsesTime = m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1 ||
                  m_uUniforms[kCCUniformCosTime] != -1;
    m_uUniforms[kCCUniformRandom01] = ccGLFunctions().getUniformLocation(m_uProgram, kCCUniformRandom01_s);
    m_uUniforms[kCCUniformSampler] = ccGLFunctions().getUniformLocation(m_uProgram, kCCUniformSampler_s);
    m_nShaderParamLocation = ccGLFunctions().getUniformLocation(m_uProgram, kCCUniformShaderParam_s);
    // The program is bound first because glUniform writes to the bound program. The sampler is set
    // to texture unit 0 once here, and the cache keeps later identical calls from being sent
    // again.
    use();
    setUniformLocationWith1i(m_uUniforms[kCCUniformSampler], 0);
}

void CCGLProgram::use() { ccGLUseProgram(m_uProgram); }

// Asks GL every time and does not use m_uUniforms; a null name gives -1, the same as an unknown
// name.
GLint CCGLProgram::getUniformLocation(const char* name) const {
    return name ? ccGLFunctions().getUniformLocation(m_uProgram, name) : -1;
}

// Returns true when GL must be told: the first value for a location, or bytes that differ in
// length or content from the cached ones, which they then replace. Example: two calls to
// setUniformLocationWith1f(5, 1.0f) send the value once, and a following setUniformLocationWith2f
// on location 5 has 8 bytes against 4 and is sent.
bool CCGLProgram::updateUniformLocation(GLint location, const void* data, unsigned int bytes) {
    // Negative locations, such as -1 for absent uniforms, are never cached or sent.
    if (location < 0)
        return false;
    const auto* bytesIn = static_cast<const unsigned char*>(data);
    auto found = m_uniformCache.find(location);
    if (found == m_uniformCache.end()) {
        m_uniformCache.emplace(location, std::vector<unsigned char>(bytesIn, bytesIn + bytes));
        return true;
    }
    std::vector<unsigned char>& sent = found->second;
    // A location sent values of another size before (another setter): compare only like with like.
    if (sent.size() == bytes && (bytes == 0 || std::memcmp(sent.data(), bytesIn, bytes) == 0))
        return false;
    sent.assign(bytesIn, bytesIn + bytes);
    return true;
}

void CCGLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (updateUniformLocation(location, &i1, sizeof(i1)))
        ccGLFunctions().uniform1i(location, i1);
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (updateUniformLocation(location, &f1, sizeof(f1)))
        ccGLFunctions().uniform1f(location, f1);
}

void CCGLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    GLfloat v[2] = {f1, f2};
    if (updateUniformLocation(location, v, sizeof(v)))
        ccGLFunctions().uniform2f(location, f1, f2);
}

void CCGLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    GLfloat v[3] = {f1, f2, f3};
    if (updateUniformLocation(location, v, sizeof(v)))
        ccGLFunctions().uniform3f(location, f1, f2, f3);
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    GLfloat v[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, v, sizeof(v)))
        ccGLFunctions().uniform4f(location, f1, f2, f3, f4);
}

// numberOfArrays counts vec2 elements, so 3 of them cover 6 floats, or 24 bytes, all compared
// against the cache. A null pointer or a count of zero sends nothing.
void CCGLProgram::setUniformLocationWith2fv(GLint location, GLfloat* floats, unsigned int numberOfArrays) {
    if (floats && numberOfArrays &&
        updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * numberOfArrays))
        ccGLFunctions().uniform2fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void CCGLProgram::setUniformLocationWith3fv(GLint location, GLfloat* floats, unsigned int numberOfArrays) {
    if (floats && numberOfArrays &&
        updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * numberOfArrays))
        ccGLFunctions().uniform3fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void CCGLProgram::setUniformLocationWith4fv(GLint location, GLfloat* floats, unsigned int numberOfArrays) {
    if (floats && numberOfArrays &&
        updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays))
        ccGLFunctions().uniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

// Each matrix takes 16 floats (64 bytes) of cache comparison. The transpose flag stays GL_FALSE,
// which is the only value ES 2.0 accepts.
void CCGLProgram::setUniformLocationWithMatrix4fv(GLint location, GLfloat* matrixArray,
                                                  unsigned int numberOfMatrices) {
    if (matrixArray && numberOfMatrices &&
        updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices))
        ccGLFunctions().uniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE,
                                         matrixArray);
}

// Reads the tops of the projection and model-view stacks at call time, so it must run after the
// node's transform has been pushed; mvp is projection times model-view.
void CCGLProgram::setUniformsForBuiltins() {
    kmMat4 projection, modelView, mvp;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    kmMat4Multiply(&mvp, &projection, &modelView);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformPMatrix], projection.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVMatrix], modelView.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVPMatrix], mvp.mat, 1);

    if (m_bUsesTime) {
        CCDirector* director = CCDirector::sharedDirector();
        // Time is elapsed frames times the animation interval, not wall-clock time. Example: 120
        // frames at 1/60 s gives 2.0, so CC_Time is (0.2, 2, 4, 8) and CC_SinTime is (0.25, 0.5,
        // 1, sin 2).
        float time = static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
        setUniformLocationWith4f(m_uUniforms[kCCUniformTime], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(m_uUniforms[kCCUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(m_uUniforms[kCCUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }
    // The values are new on every call, so the cache almost never skips this upload.
    if (m_uUniforms[kCCUniformRandom01] != -1) {
        // Drawn in order so a seeded rand gives the same four values as the caller expects.
        float r0 = static_cast<float>(std::rand()) * 0x1p-31f;
        float r1 = static_cast<float>(std::rand()) * 0x1p-31f;
        float r2 = static_cast<float>(std::rand()) * 0x1p-31f;
        float r3 = static_cast<float>(std::rand()) * 0x1p-31f;
        setUniformLocationWith4f(m_uUniforms[kCCUniformRandom01], r0, r1, r2, r3);
    }
}

void CCGLProgram::setUniformForShaderParam(CCNode* node) {
    // Skipped when no node is given or when updateUniforms found no u_param. The pointer from
    // getShaderParam must reach four floats.
    if (!node || m_nShaderParamLocation == -1)
        return;
    const float* p = node->getShaderParam();
    setUniformLocationWith4f(m_nShaderParamLocation, p[0], p[1], p[2], p[3]);
}

// Returns null for a zero name (a missing stage, or a shader that link already deleted) and when
// GL reports an empty log.
const char* CCGLProgram::logForOpenGLObject(GLuint object, bool isProgram) {
    if (!object)
        return nullptr;
    GLint length = 0;
    if (isProgram)
        ccGLFunctions().getProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        ccGLFunctions().getShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 1)
        return nullptr;
    // GL_INFO_LOG_LENGTH counts the terminating NUL, but the written count does not, so the resize
    // drops that trailing NUL.
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    if (isProgram)
        ccGLFunctions().getProgramInfoLog(object, length, &written, &text[0]);
    else
        ccGLFunctions().getShaderInfoLog(object, length, &written, &text[0]);
    text.resize(static_cast<size_t>(written));
    // The text is copied into an autoreleased CCString so the returned pointer outlives the local
    // std::string.
    return CCString::create(text)->getCString();
}

const char* CCGLProgram::vertexShaderLog() { return logForOpenGLObject(m_uVertShader, false); }
const char* CCGLProgram::fragmentShaderLog() { return logForOpenGLObject(m_uFragShader, false); }
const char* CCGLProgram::programLog() { return logForOpenGLObject(m_uProgram, true); }

// Names are zeroed rather than deleted, so the destructor later deletes nothing that belonged to
// the lost context.
void CCGLProgram::reset() {
    m_uVertShader = 0;
    m_uFragShader = 0;
    std::memset(m_uUniforms, 0, sizeof(m_uUniforms));
    m_uProgram = 0;
    freeUniformCache();
}

void CCGLProgram::freeUniformCache() { m_uniformCache.clear(); }

}  // namespace tessera
