#pragma once

namespace tessera {

// Engine log: writes "Tessera: ", the formatted message and a newline to standard output.
void CCLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text and a line break to standard output, unprefixed (the scripts' own log).
void CCLuaLog(const char* text);

}  // namespace tessera
