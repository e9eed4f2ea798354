#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCScheduler.h"
#include "engine/CCScriptSupport.h"
#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCActionManager.h"

namespace tessera::test {

// What probe actions were asked to do, in order, as "name.start", "name.update(0.5)", "name.stop".
using ActionTrace = std::vector<std::string>;

inline std::string traceTime(float t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(t));
    return text;
}

// An interval action that records its start, updates and stop. Its reverse is a probe named name + "'".
class ProbeInterval : public CCActionInterval {
public:
    static ProbeInterval* create(const std::string& name, float duration, ActionTrace* trace) {
        auto* probe = new ProbeInterval();
        probe->m_name = name;
        probe->m_trace = trace;
        probe->initWithDuration(duration);
        probe->autorelease();
        return probe;
    }

    void startWithTarget(CCNode* target) override {
        CCActionInterval::startWithTarget(target);
        m_trace->push_back(m_name + ".start");
    }
    void update(float t) override {
        lastTime = t;
        m_trace->push_back(m_name + ".update(" + traceTime(t) + ")");
    }
    void stop() override {
        m_trace->push_back(m_name + ".stop");
        CCActionInterval::stop();
    }
    CCFiniteTimeAction* reverse() override { return create(m_name + "'", m_fDuration, m_trace); }
    CCObject* copyWithZone(CCZone* zone) override {
        auto* copy = zone && zone->m_pCopyObject ? static_cast<ProbeInterval*>(zone->m_pCopyObject)
                                                 : new ProbeInterval();
        CCZone own(copy);
        CCActionInterval::copyWithZone(&own);
        copy->m_name = m_name + "#";
        copy->m_trace = m_trace;
        return copy;
    }
    const std::string& name() const { return m_name; }

    float lastTime = -1.0f;

private:
    std::string m_name;
    ActionTrace* m_trace = nullptr;
};

// An instant action that records each time it runs as "name.run".
class ProbeInstant : public CCActionInstant {
public:
    static ProbeInstant* create(const std::string& name, ActionTrace* trace) {
        auto* probe = new ProbeInstant();
        probe->m_name = name;
        probe->m_trace = trace;
        probe->autorelease();
        return probe;
    }
    void update(float) override { m_trace->push_back(m_name + ".run"); }
    CCObject* copyWithZone(CCZone* zone) override {
        auto* copy = zone && zone->m_pCopyObject ? static_cast<ProbeInstant*>(zone->m_pCopyObject)
                                                 : new ProbeInstant();
        CCZone own(copy);
        CCActionInstant::copyWithZone(&own);
        copy->m_name = m_name;
        copy->m_trace = m_trace;
        return copy;
    }

private:
    std::string m_name;
    ActionTrace* m_trace = nullptr;
};

// Actions on real nodes, stepped frame by frame through the director's scheduler, whose first update is
// the action manager.
class ActionFrames {
public:
    ActionFrames() { CCPoolManager::sharedPoolManager()->push(); }
    ~ActionFrames() {
        manager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
        CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
    }

    static CCActionManager* manager() { return CCDirector::sharedDirector()->getActionManager(); }
    // Starts the action on the node, not paused.
    static void run(CCAction* action, CCNode* node) { manager()->addAction(action, node, false); }
    // One frame of dt seconds.
    static void frame(float dt) { CCDirector::sharedDirector()->getScheduler()->update(dt); }
};

}  // namespace tessera::test
