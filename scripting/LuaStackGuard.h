#pragma once

#include <cassert>
#include <exception>

#include "scripting/LuaHeaders.h"

namespace tessera {

// Checks, in debug and sanitizer builds, that a hand-written Lua C function leaves the stack `delta` values
// higher than it found it. Skipped while a Lua error unwinds through the scope.
class LuaStackGuard {
public:
    explicit LuaStackGuard(lua_State* L, int delta = 0)
        : m_L(L), m_expected(lua_gettop(L) + delta), m_exceptions(std::uncaught_exceptions()) {}
    ~LuaStackGuard() {
#if __has_include(<luajit.h>)
        // LuaJIT raises its errors past the C++ run-time, which does not count them as uncaught exceptions:
        // an error unwinding through the scope looks like a return, so nothing is checked.
        (void)m_L;
        (void)m_exceptions;
#else
        if (std::uncaught_exceptions() == m_exceptions)
            assert(lua_gettop(m_L) == m_expected);
#endif
    }
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

    // For functions whose result count is known only at the end.
    void expect(int delta) { m_expected += delta; }

private:
    lua_State* m_L;
    int m_expected;
    int m_exceptions;
};

}  // namespace tessera
