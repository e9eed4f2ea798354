#include "engine/base/CCLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tessera {

namespace {

// Text from outside (a script's message, a file name) may hold line breaks; each one continues the entry on
// a line that starts with the continuation mark, so no such text can make a line that passes for one of
// the host's own.
const char kContinuation[] = "Tessera: | ";

void appendKeepingLines(std::string& line, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < length && text[i + 1] == '\n')
            ++i;
        if (i + 1 == length)
            break;  // the entry's own line break follows
        line += '\n';
        line += kContinuation;
    }
}

std::atomic<LogLevel> s_threshold{LogLevel::Debug};

// The whole line goes out with one write, so lines of the engine never interleave.
void writeLine(const char* tag, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line = "Tessera: ";
    if (tag) {
        appendKeepingLines(line, tag, std::strlen(tag));
        line += ": ";
    }
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        appendKeepingLines(line, buf.data(), static_cast<size_t>(n));
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void setLogThreshold(LogLevel level) { s_threshold = level; }

LogLevel logThreshold() { return s_threshold; }

void CCLogTagged(LogLevel level, const char* tag, const char* format, ...) {
    if (level < s_threshold)
        return;
    va_list args;
    va_start(args, format);
    writeLine(tag, format, args);
    va_end(args);
}

void CCLog(const char* format, ...) {
    if (LogLevel::Info < s_threshold)
        return;
    va_list args;
    va_start(args, format);
    writeLine(nullptr, format, args);
    va_end(args);
}

void CCLuaLog(const char* text) {
    std::string line;
    if (text)
        appendKeepingLines(line, text, std::strlen(text));
    std::puts(line.c_str());
    std::fflush(stdout);
}

}  // namespace tessera
