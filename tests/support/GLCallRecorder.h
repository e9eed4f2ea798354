#pragma once

#include <string>
#include <vector>

#include "engine/render/ccGLFunctions.h"

namespace tessera::test {

// Wraps every entry of the engine's GL function table: each call is recorded as text (for example
// "glBlendFunc(770, 771)") and forwarded to the function it replaced, so GL still sees it.
// One recorder at a time; the destructor puts the previous table back.
class GLCallRecorder {
public:
    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    std::vector<std::string> calls;

    // Calls whose text starts with `prefix` (a name such as "glUniform4f" or a whole call).
    int count(const std::string& prefix) const;
    void clear() { calls.clear(); }

    // The table the wrappers forward to.
    const ccGLFunctionTable& forwarded() const { return m_saved; }

private:
    ccGLFunctionTable m_saved;
};

}  // namespace tessera::test
