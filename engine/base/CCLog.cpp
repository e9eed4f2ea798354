#include "engine/base/CCLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace tessera {

void CCLog(const char* format, ...) {
    // The whole line goes out with one write, so lines of the engine never interleave.
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line = "Tessera: ";
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.append(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void CCLuaLog(const char* text) {
    std::puts(text ? text : "");
    std::fflush(stdout);
}

}  // namespace tessera
