#pragma once

#include <GLES2/gl2.h>

#include "engine/base/CCObject.h"

namespace tessera {

// Loader of ETC texture files (".pkm"). The drivers this engine runs on are not asked for ETC, so every file
// is refused (one log line) without being read.
class CCTextureETC : public CCObject {
public:
    CCTextureETC();
    ~CCTextureETC() override;

    bool initWithFile(const char* file);

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

private:
    GLuint m_uName = 0;
    unsigned int m_uWidth = 0;
    unsigned int m_uHeight = 0;
};

}  // namespace tessera
