/*
 * Parses an event project's text into EventEntry values, stopping at the first bad line with a
 * message that names its number. Each line loses its "#" tail and is split on whitespace by
 * tokens; the first line must then be exactly the header, climbsOut vets each audio path, and a
 * set of names seen so far catches repeats.
 */
#include "platform/host/linux/EventProjectFile.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace tessera::host {

namespace {

std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string token;
    while (in >> token)
        out.push_back(token);
    return out;
}

// True when any part between "/" or "\" separators is exactly "..": "a/../b.ogg" and "a/.." climb
// out, "..b.ogg" and "a..b/c" do not.
bool climbsOut(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool parseEventProject(const std::string& text, std::vector<EventEntry>& events, std::string& error) {
    // Entries are appended as lines pass, so after a failure events keeps those parsed before the
    // bad line.
    events.clear();
    if (text.find('\0') != std::string::npos) {
        error = "not an event project (binary data)";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::set<std::string> names;
    while (std::getline(in, line)) {
        ++number;
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        const std::vector<std::string> words = tokens(line);
        const std::string where = "line " + std::to_string(number) + ": ";
        // Comments are stripped first, so "TFEV 1 # note" is a valid header, while an empty first
        // line fails here.
        if (number == 1) {
            if (words.size() != 2 || words[0] != "TFEV" || words[1] != "1") {
                error = "not an event project (the first line is not \"TFEV 1\")";
                return false;
            }
            continue;
        }
        if (words.empty())
            continue;
        if (words[0] != "event" || words.size() < 3) {
            error = where + "expected \"event <name> <audio-file> [loop] [volume <0..1>]\"";
            return false;
        }
        EventEntry entry;
        entry.name = words[1];
        entry.audioFile = words[2];
        if (climbsOut(entry.audioFile)) {
            error = where + "the audio file " + entry.audioFile + " climbs out of the project's folder";
            return false;
        }
        bool sawLoop = false, sawVolume = false;
        // A second "loop", a second volume or a "volume" with no word after it all reach the last
        // branch and fail as unexpected.
        for (size_t i = 3; i < words.size(); ++i) {
            if (words[i] == "loop" && !sawLoop) {
                sawLoop = entry.loop = true;
            } else if (words[i] == "volume" && !sawVolume && i + 1 < words.size()) {
                const std::string& value = words[++i];
                // Whatever the process's locale, the decimal point is a point.
                double v = 0.0;
                // The whole word must be consumed: "0.5" and "5e-1" pass, "0.5x", "+0.5" and ",5"
                // fail; "nan" and "inf" parse but are refused by isfinite or the range.
                const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), v);
                if (failure != std::errc() || end != value.data() + value.size() || !std::isfinite(v) ||
                    v < 0.0 || v > 1.0) {
                    error = where + "volume " + value + " is not a number from 0 to 1";
                    return false;
                }
                entry.volume = static_cast<float>(v);
                sawVolume = true;
            } else {
                error = where + "unexpected \"" + words[i] + "\"";
                return false;
            }
        }
        // The repeat check follows the options, so a line with both a bad option and a repeated
        // name reports the option.
        if (!names.insert(entry.name).second) {
            error = where + "the event " + entry.name + " is named twice";
            return false;
        }
        events.push_back(entry);
    }
    // Only empty text reads no line; "\n" reads one empty line and fails the header check instead.
    if (number == 0) {
        error = "not an event project (empty)";
        return false;
    }
    return true;
}

}  // namespace tessera::host
