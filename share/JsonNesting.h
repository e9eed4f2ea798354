#pragma once

#include <algorithm>
#include <cstddef>

namespace tessera::share {

// The deepest nesting of arrays and objects in JSON text (brackets inside strings do not count). The JSON
// reader recurses per level, so texts of nothing but brackets are refused on this figure before it runs.
inline int jsonNestingDepth(const char* text, size_t size) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace tessera::share
