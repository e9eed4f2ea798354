#pragma once

#include <cctype>
#include <string>

namespace tessera::test {

// Lua puts the position of the code that raised an error in front of its message: "[string "..."]:12: " for a
// chunk run from a text, "path:12: " for a file. Returns the message without it. (Hand-written rather than a
// std::regex: the regex header was about a third of the compile time of every test file that included this.)
inline std::string withoutLuaPosition(const std::string& error) {
    const auto npos = std::string::npos;
    // The end of ":<digits>: " starting at `colon`, or npos.
    auto afterLineNumber = [&](size_t colon) -> size_t {
        if (colon >= error.size() || error[colon] != ':')
            return npos;
        size_t i = colon + 1;
        while (i < error.size() && std::isdigit(static_cast<unsigned char>(error[i])))
            ++i;
        if (i == colon + 1 || error.compare(i, 2, ": ") != 0)
            return npos;
        return i + 2;
    };
    static const std::string chunk = "[string \"";
    if (error.compare(0, chunk.size(), chunk) == 0) {
        const size_t lineEnd = error.find_first_of("\r\n", chunk.size());
        for (size_t close = error.find("\"]", chunk.size()); close != npos && close < lineEnd;
             close = error.find("\"]", close + 1)) {
            const size_t end = afterLineNumber(close + 2);
            if (end != npos)
                return error.substr(end);
        }
    }
    size_t name = 0;
    while (name < error.size() && error[name] != ':' &&
           !std::isspace(static_cast<unsigned char>(error[name])))
        ++name;
    if (name > 0) {
        const size_t end = afterLineNumber(name);
        if (end != npos)
            return error.substr(end);
    }
    return error;
}

}  // namespace tessera::test
