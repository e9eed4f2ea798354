#pragma once

#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/ccTypes.h"

namespace tessera {

class CCGridBase;
class CCGrid3D;
class CCTiledGrid3D;

// Base of the grid effects: gives its target a grid of the effect's size when it starts (or keeps the
// target's grid while a reuse is pending). The grid outlives the effect on the node.
class CCGridAction : public CCActionInterval {
public:
    // Autoreleased; null for a grid size refused by initWithDuration.
    static CCGridAction* create(float duration, const CCSize& gridSize);
    // False (with a log line) for a grid size that is not whole positive columns and rows, or more than the
    // effect's kind of grid can draw (CCGridBase::isValidGridSize).
    virtual bool initWithDuration(float duration, const CCSize& gridSize);
    using CCActionInterval::initWithDuration;
    // A new autoreleased grid of this effect's size; null for a plain grid action or when none can be made.
    virtual CCGridBase* getGrid();

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    // A time reversal of this very action.
    CCActionInterval* reverse() override;

    const CCSize& getGridSize() const { return m_sGridSize; }

protected:
    CCSize m_sGridSize;
};

// Effects on a mesh of shared vertices. The accessors read and write the target's grid; without a
// target (not started, stopped, or its node is gone) or without a CCGrid3D they log a line, give a zero
// vertex and write nothing; outside the grid they give a zero vertex and write nothing.
class CCGrid3DAction : public CCGridAction {
public:
    CCGridBase* getGrid() override;
    ccVertex3F vertex(const CCPoint& position);
    ccVertex3F originalVertex(const CCPoint& position);
    void setVertex(const CCPoint& position, const ccVertex3F& vertex);

protected:
    // The target's grid when it is a CCGrid3D, else null.
    CCGrid3D* targetGrid() const;
    // The same, with a log line naming the operation when there is none.
    CCGrid3D* gridFor(const char* operation) const;
};

// Effects on independent tiles. The accessors behave as those of CCGrid3DAction, with quads of zeros.
class CCTiledGrid3DAction : public CCGridAction {
public:
    CCGridBase* getGrid() override;
    ccQuad3 tile(const CCPoint& position);
    ccQuad3 originalTile(const CCPoint& position);
    void setTile(const CCPoint& position, const ccQuad3& coords);

protected:
    CCTiledGrid3D* targetGrid() const;
    CCTiledGrid3D* gridFor(const char* operation) const;
};

// Runs an inner interval action while varying its amplitude rate: up to full at half time and down again.
// The inner action is held, and started and stopped with the wrapper. Creating a wrapper around no action,
// or around an action that is not an interval action, is refused.
class CCAccelDeccelAmplitude : public CCActionInterval {
public:
    CCAccelDeccelAmplitude() : m_fRate(1.0f) {}

    static CCAccelDeccelAmplitude* create(CCAction* action, float duration);
    bool initWithAction(CCAction* action, float duration);

    float getRate() const { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    // Sets the inner action's amplitude rate, then updates it.
    void drive(float amplitudeRate, float time);

    float m_fRate;
    CCRefPtr<CCActionInterval> m_pOther;
};

// As CCAccelDeccelAmplitude with the rate rising from 0 to full.
class CCAccelAmplitude : public CCAccelDeccelAmplitude {
public:
    static CCAccelAmplitude* create(CCAction* action, float duration);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// As CCAccelDeccelAmplitude with the rate falling from full to 0.
class CCDeccelAmplitude : public CCAccelDeccelAmplitude {
public:
    static CCDeccelAmplitude* create(CCAction* action, float duration);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Switches the target's active grid off (the grid stays on the node) when it starts.
class CCStopGrid : public CCActionInstant {
public:
    static CCStopGrid* create();
    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
};

// Lets the next `times` effects of the same grid size start from the mesh the last one left.
class CCReuseGrid : public CCActionInstant {
public:
    CCReuseGrid() : m_nTimes(0) {}
    static CCReuseGrid* create(int times);
    bool initWithTimes(int times);
    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;

protected:
    int m_nTimes;
};

}  // namespace tessera
