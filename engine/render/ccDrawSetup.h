#pragma once

#include <GLES2/gl2.h>

#include "engine/base/ccTypes.h"

namespace tessera {

class CCGLProgram;
class CCNode;

// The steps every draw takes before it points GL at its vertices, always in this order: the node's GL server
// state, the program in use with its built-in uniforms and the node's shader parameter, the blend function,
// the texture on unit 0, the enabled vertex attributes. A step not asked for leaves its GL state as it is.
// Used as ccDrawSetup(program).node(this, m_eGLServerState).blend(b).texture(t).attributes(f).apply().
class ccDrawSetup {
public:
    explicit ccDrawSetup(CCGLProgram* program) : m_program(program) {}
    ccDrawSetup& node(CCNode* node, unsigned int serverState) {
        m_node = node;
        m_serverState = serverState;
        return *this;
    }
    ccDrawSetup& blend(const ccBlendFunc& blend) {
        m_blend = blend;
        m_hasBlend = true;
        return *this;
    }
    ccDrawSetup& texture(GLuint name) {
        m_texture = name;
        m_hasTexture = true;
        return *this;
    }
    // kCCVertexAttribFlag_* bits.
    ccDrawSetup& attributes(unsigned int flags) {
        m_attributes = flags;
        m_hasAttributes = true;
        return *this;
    }
    void apply() const;

private:
    CCGLProgram* m_program;
    CCNode* m_node = nullptr;
    unsigned int m_serverState = 0;
    ccBlendFunc m_blend{};
    GLuint m_texture = 0;
    unsigned int m_attributes = 0;
    bool m_hasBlend = false;
    bool m_hasTexture = false;
    bool m_hasAttributes = false;
};

}  // namespace tessera
