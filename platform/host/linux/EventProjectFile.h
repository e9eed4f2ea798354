#pragma once

#include <string>
#include <vector>

namespace tessera::host {

// One authored event of an event project.
struct EventEntry {
    std::string name;
    // The audio file as written, relative to the project file's folder.
    std::string audioFile;
    bool loop = false;
    float volume = 1.0f;  // 0..1
};

// The event kit stand-in's project format, plain text: a first line "TFEV 1", then one line per event,
// "event <name> <audio-file> [loop] [volume <0..1>]"; blank lines and "#" comments are skipped. Names hold
// no spaces. An audio file may not climb out of the project's folder (".." parts are refused).
// Returns false and sets error (with the line number) for anything else, including a repeated event name.
bool parseEventProject(const std::string& text, std::vector<EventEntry>& events, std::string& error);

}  // namespace tessera::host
