/*
 * Shared helpers for scene-graph tests: a node probe, an action probe and a fixture, all working
 * through one process-wide log. ProbeNode and ProbeAction are created autoreleased and log their
 * hooks as name:event lines around the base behaviour. Their destructors log name:destroyed, so
 * tests can see when the last reference goes. SceneGraphTest installs a recording script engine
 * and pushes an autorelease pool in SetUp and pops it in TearDown. frame() clears the log, steps
 * the director's scheduler once and returns what was logged.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCScheduler.h"
#include "engine/actions/CCActionInterval.h"
#include "tests/support/RecordingScriptEngine.h"

namespace tessera::test {

// What the probes below did, in order.
inline std::vector<std::string>& sceneLog() {
    // A function-local static shared by every test in the process; SceneGraphTest clears it in
    // SetUp and at each frame.
    static std::vector<std::string> log;
    return log;
}

// A node that records its drawing, its hooks and its timer callbacks under its name.
class ProbeNode : public CCNode {
public:
    static ProbeNode* make(const std::string& name) {
        ProbeNode* node = new ProbeNode();
        node->name = name;
        node->autorelease();
        return node;
    }
    ~ProbeNode() override { sceneLog().push_back(name + ":destroyed"); }

    void draw() override {
        sceneLog().push_back(name + ":draw");
        if (onDraw)
            onDraw();
    }
    void onPositionChanged(const CCPoint& p) override {
        // Coordinates are truncated to int, so the line has no decimals.
        sceneLog().push_back(name + ":moved:" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        CCNode::onPositionChanged(p);
    }
    void update(float dt) override {
        sceneLog().push_back(name + ":update");
        // The base update runs after logging, so owner:update appears before its components'
        // updates.
        CCNode::update(dt);
    }
    void tick(float) { sceneLog().push_back(name + ":tick"); }

    std::string name;
    std::function<void()> onDraw;
};

// An interval action that records every call the action manager makes on it.
class ProbeAction : public CCActionInterval {
public:
    static ProbeAction* make(const std::string& name, float duration = 1.0f) {
        ProbeAction* action = new ProbeAction();
        action->initWithDuration(duration);
        action->name = name;
        action->autorelease();
        return action;
    }
    ~ProbeAction() override { sceneLog().push_back(name + ":destroyed"); }

    void startWithTarget(CCNode* target) override {
        sceneLog().push_back(name + ":start");
        CCActionInterval::startWithTarget(target);
    }
    void step(float dt) override {
        sceneLog().push_back(name + ":step");
        lastStepDt = dt;
        // lastStepDt is recorded before the base step, so tests see the dt passed in, and onStep
        // runs after the base step has updated the action.
        CCActionInterval::step(dt);
        if (onStep)
            onStep();
    }
    // Records t only and does not call the base update, so the action changes nothing on its
    // target.
    void update(float t) override { lastUpdate = t; }
    void stop() override {
        sceneLog().push_back(name + ":stop");
        CCActionInterval::stop();
    }
    CCFiniteTimeAction* reverse() override {
        return hasReverse ? ProbeAction::make(name + "-reversed", m_fDuration) : nullptr;
    }

    std::string name;
    float lastStepDt = -1.0f;
    float lastUpdate = -1.0f;
    bool hasReverse = false;
    std::function<void()> onStep;
};

// Installs a recording script engine and an autorelease pool; steps the director's scheduler the way a
// frame does, then drains the pool.
class SceneGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        sceneLog().clear();
        engine = RecordingScriptEngine::install();
        // Pushed after the engine is installed; drain pops this pool, which releases every
        // autoreleased probe that nothing else holds.
        CCPoolManager::sharedPoolManager()->push();
        director = CCDirector::sharedDirector();
    }
    void TearDown() override {
        drain();
        CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
    }
    void drain() { CCPoolManager::sharedPoolManager()->pop(); }
    // One scheduler step; returns what the probes did in it.
    std::vector<std::string> frame(float dt = 1.0f / 60) {
        sceneLog().clear();
        director->getScheduler()->update(dt);
        return sceneLog();
    }
    std::vector<std::string> nodeEvents() const {
        std::vector<std::string> out;
        for (auto& c : engine->callsTo("executeNodeEvent"))
            out.push_back(static_cast<const ProbeNode*>(c.object)->name + ":" + std::to_string(c.code));
        return out;
    }

    RecordingScriptEngine* engine = nullptr;
    CCDirector* director = nullptr;
};

using Log = std::vector<std::string>;

}  // namespace tessera::test
