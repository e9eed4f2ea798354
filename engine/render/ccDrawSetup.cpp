/*
 * Carries out the steps a ccDrawSetup recorded, going through the GL state cache; every step is
 * skipped unless a builder call set it.
 */
#include "engine/render/ccDrawSetup.h"

#include "engine/render/CCGLProgram.h"
#include "engine/render/ccGLStateCache.h"

namespace tessera {

void ccDrawSetup::apply() const {
    if (m_node)
        ccGLEnable(static_cast<ccGLServerState>(m_serverState));
    if (m_program) {
        m_program->use();
        m_program->setUniformsForBuiltins();
        // The node's shader parameter is set only after use() has made the program current.
        if (m_node)
            m_program->setUniformForShaderParam(m_node);
    }
    if (m_hasBlend)
        ccGLBlendFunc(m_blend.src, m_blend.dst);
    if (m_hasTexture)
        ccGLBindTexture2D(m_texture);
    if (m_hasAttributes)
        ccGLEnableVertexAttribs(m_attributes);
}

}  // namespace tessera
