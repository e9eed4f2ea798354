#pragma once

#include <string>

#include "engine/base/CCObject.h"

namespace tessera::test {

// A small engine class with one of each binding feature, bound through the same generator pipeline as the
// main package (BindingSpike.pkg), so that the pipeline's rewrites are seen working end to end.
class SpikeWidget : public CCObject {
public:
    static SpikeWidget* create();
    static int s_liveCount;

    SpikeWidget() { ++s_liveCount; }
    ~SpikeWidget() override { --s_liveCount; }

    // Overloads, bound text first: a number goes to the later (int) one, anything else falls back.
    void setValue(int value) { m_lastValue = std::to_string(value) + ":int"; }
    void setValue(const char* value) { m_lastValue = std::string(value) + ":text"; }
    const char* getLastValue() const { return m_lastValue.c_str(); }

    // A Lua keyword as an engine name.
    void end() { m_ended = true; }
    bool isEnded() const { return m_ended; }

    void setHandler(int handler) { m_handler = handler; }
    int getHandler() const { return m_handler; }

    SpikeWidget* getPeer() { return m_peer; }
    void setPeer(SpikeWidget* peer) { m_peer = peer; }

    // Number conversions as each parameter kind sees them.
    static double takeInt(int value) { return value; }
    static double takeUnsigned(unsigned int value) { return value; }
    static double takeByte(unsigned char value) { return value; }
    static double takeFloat(float value) { return value; }

    int m_count = 0;
    unsigned char m_byte = 0;
    float m_weights[4] = {};

private:
    std::string m_lastValue;
    bool m_ended = false;
    int m_handler = 0;
    SpikeWidget* m_peer = nullptr;
};

// A plain record with a collector.
struct SpikeRecord {
    SpikeRecord() = default;
    SpikeRecord(float x, float y) : x(x), y(y) {}
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace tessera::test
