#pragma once

namespace tessera {

// The one log of every library: engine, scripting, audio, platform, bindings, share, Classes and program
// all write through here. A line is "Tessera: " then "TAG: message" (CCLogTagged), or a message whose form
// is fixed elsewhere (CCLog: lines other programs and scripts look for, word for word). Lines go to standard
// output, each with one write.

// Only lines at or above the threshold are written; the threshold lets everything through unless changed.
enum class LogLevel { Debug, Info, Warning, Error };
void setLogThreshold(LogLevel level);
LogLevel logThreshold();

// Writes "Tessera: ", the tag, ": ", the formatted message and a newline when the level passes the
// threshold. The tag names the area ("audio", "CCImage", "CCNode::addChild").
void CCLogTagged(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Engine log: writes "Tessera: ", the formatted message and a newline to standard output, at level Info.
// A line break inside the message continues it on a line starting "Tessera: | ".
void CCLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text and a line break to standard output, unprefixed (the scripts' own log); line breaks in the
// text continue it the same way.
void CCLuaLog(const char* text);

}  // namespace tessera
