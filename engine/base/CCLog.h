#pragma once

namespace tessera {

// Engine log: writes "Tessera: ", the formatted message and a newline to standard output. A line break
// inside the message continues it on a line starting "Tessera: | ".
void CCLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text and a line break to standard output, unprefixed (the scripts' own log); line breaks in the
// text continue it the same way.
void CCLuaLog(const char* text);

}  // namespace tessera
