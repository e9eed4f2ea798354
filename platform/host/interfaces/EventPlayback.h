#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessera::host {

// The sound of one event in the event kit stand-in's playback layer.
class EventVoice {
public:
    virtual ~EventVoice() = default;
    // From the beginning.
    virtual void start() = 0;
    virtual void stop() = 0;
    // gain: what is heard, 0..1 (the event's authored volume, its volume and its category's); paused holds
    // the sound where it stands.
    virtual void apply(float gain, bool paused) = 0;
    // A started sound that is not looped and reached its end.
    virtual bool finished() = 0;
};

// The playback layer of the event kit stand-in: turns the bytes of an event's audio file (read by the
// logical layer through the kit's file callbacks) into a voice.
class EventPlayback {
public:
    virtual ~EventPlayback() = default;
    // Null, with a log line naming the file, when the bytes are no audio it can play.
    virtual std::unique_ptr<EventVoice> makeVoice(const std::string& name, const std::vector<uint8_t>& bytes,
                                                  bool loop) = 0;
};

}  // namespace tessera::host
