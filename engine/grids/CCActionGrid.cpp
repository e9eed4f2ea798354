/*
 * Grid effect actions and their helpers. The base action checks the grid size, and on start either
 * gives its target a new grid from the subclass's getGrid (a mesh of shared vertices or of
 * separate tiles) or keeps the target's current one. Subclasses read and write that grid through
 * accessors that log a line and fall back to zeros when it is missing. The amplitude wrappers hold
 * an inner interval action, start and stop it with themselves, and set its amplitude rate on each
 * update. Two instant actions switch the node's grid off or raise its reuse count, which the next
 * grid action's start checks.
 */
#include "engine/grids/CCActionGrid.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/grids/CCGrid3D.h"
#include "engine/grids/CCTiledGrid3D.h"

namespace tessera {

namespace {
// True only for finite whole numbers of at least 1: 3.0 passes, while 0, 2.5, NaN and infinity
// fail, so no size rounds to an empty or fractional grid.
bool isWholeCount(float value) { return std::isfinite(value) && value >= 1.0f && std::floor(value) == value; }
}  // namespace

// ---- CCGridAction

CCGridAction* CCGridAction::create(float duration, const CCSize& gridSize) {
    return ccCreate<CCGridAction>(
        [&](CCGridAction* action) { return action->initWithDuration(duration, gridSize); });
}

bool CCGridAction::initWithDuration(float duration, const CCSize& gridSize) {
    // Sizes come from scripts and become the grid's arrays and the effects' loops: a size no grid of this
    // kind can draw (16-bit vertex numbers) is refused here, before anything is sized from it.
    const bool tiled = dynamic_cast<CCTiledGrid3DAction*>(this) != nullptr;
    if (!isWholeCount(gridSize.width) || !isWholeCount(gridSize.height) ||
        !CCGridBase::isValidGridSize(gridSize, tiled)) {
        CCLog("Grid action: refused grid size %g x %g", gridSize.width, gridSize.height);
        return false;
    }
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_sGridSize = gridSize;
    return true;
}

CCGridBase* CCGridAction::getGrid() { return nullptr; }

CCObject* CCGridAction::copyWithZone(CCZone* zone) {
    CCGridAction* copy = ccCopyTarget<CCGridAction>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    // This qualified call runs this class's init and not a subclass override, so the copy's size
    // is checked again; subclasses run their own init on the copy afterwards.
    copy->CCGridAction::initWithDuration(m_fDuration, m_sGridSize);
    return copy;
}

void CCGridAction::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    CCGridBase* newGrid = getGrid();
    CCGridBase* current = target ? target->getGrid() : nullptr;
    // A pending reuse keeps the target's grid. An active grid of the same size is reused; any
    // other grid is left as it is, and no new grid is installed.
    if (current && current->getReuseGrid() > 0) {
        if (current->isActive() && current->getGridSize().width == m_sGridSize.width &&
            current->getGridSize().height == m_sGridSize.height)
            current->reuse();
        return;
    }
    // The old grid is switched off before the new one takes its place on the node.
    if (current && current->isActive())
        current->setActive(false);
    // Without a grid of its own (a plain grid action, or no texture) the effect leaves the node as it is.
    if (!newGrid || !target)
        return;
    target->setGrid(newGrid);
    newGrid->setActive(true);
}

// CCReverseTime plays this same action backwards, so the grid effects need no reverse of their
// own.
CCActionInterval* CCGridAction::reverse() { return CCReverseTime::create(this); }

// ---- CCGrid3DAction

CCGridBase* CCGrid3DAction::getGrid() { return CCGrid3D::create(m_sGridSize); }

namespace {
// Null when there is no target, no grid, or a grid of another kind. The dynamic_cast keeps a
// vertex action from writing into a tiled grid, and the reverse.
template <class Grid>
Grid* gridOf(CCNode* target) {
    return target ? dynamic_cast<Grid*>(target->getGrid()) : nullptr;
}

// The two log lines tell a missing grid of the right kind apart from a missing target.
template <class Grid>
Grid* loggedGridOf(CCNode* target, const char* operation, const char* kind) {
    Grid* grid = gridOf<Grid>(target);
    if (!grid) {
        if (target)
            CCLog("Grid action: %s: the target has no %s", operation, kind);
        else
            CCLog("Grid action: %s: no target (not started, stopped, or its node is gone)", operation);
    }
    return grid;
}
}  // namespace

CCGrid3D* CCGrid3DAction::targetGrid() const { return gridOf<CCGrid3D>(m_pTarget); }

CCGrid3D* CCGrid3DAction::gridFor(const char* operation) const {
    return loggedGridOf<CCGrid3D>(m_pTarget, operation, "grid of vertices");
}

ccVertex3F CCGrid3DAction::vertex(const CCPoint& position) {
    CCGrid3D* grid = gridFor("vertex");
    // The getters give zeros rather than failing, so an effect's loop keeps running after the grid
    // is gone.
    return grid ? grid->vertex(position) : ccVertex3F{0, 0, 0};
}

ccVertex3F CCGrid3DAction::originalVertex(const CCPoint& position) {
    CCGrid3D* grid = gridFor("originalVertex");
    return grid ? grid->originalVertex(position) : ccVertex3F{0, 0, 0};
}

void CCGrid3DAction::setVertex(const CCPoint& position, const ccVertex3F& vertex) {
    if (CCGrid3D* grid = gridFor("setVertex"))
        grid->setVertex(position, vertex);
}

// ---- CCTiledGrid3DAction

CCGridBase* CCTiledGrid3DAction::getGrid() { return CCTiledGrid3D::create(m_sGridSize); }

CCTiledGrid3D* CCTiledGrid3DAction::targetGrid() const { return gridOf<CCTiledGrid3D>(m_pTarget); }

CCTiledGrid3D* CCTiledGrid3DAction::gridFor(const char* operation) const {
    return loggedGridOf<CCTiledGrid3D>(m_pTarget, operation, "tiled grid");
}

ccQuad3 CCTiledGrid3DAction::tile(const CCPoint& position) {
    CCTiledGrid3D* grid = gridFor("tile");
    return grid ? grid->tile(position) : ccQuad3{};
}

ccQuad3 CCTiledGrid3DAction::originalTile(const CCPoint& position) {
    CCTiledGrid3D* grid = gridFor("originalTile");
    return grid ? grid->originalTile(position) : ccQuad3{};
}

void CCTiledGrid3DAction::setTile(const CCPoint& position, const ccQuad3& coords) {
    if (CCTiledGrid3D* grid = gridFor("setTile"))
        grid->setTile(position, coords);
}

// ---- amplitude wrappers

namespace {
template <typename T>
T* createWrapper(CCAction* action, float duration) {
    return ccCreate<T>([&](T* wrapper) { return wrapper->initWithAction(action, duration); });
}

// A reversed inner action wrapped again; null when the inner action has no reverse.
template <typename T>
T* reverseWrapper(CCActionInterval* inner, float duration) {
    // A null inner action gives null; the reversed inner action is wrapped again with the same
    // duration.
    CCFiniteTimeAction* reversed = inner ? inner->reverse() : nullptr;
    return reversed ? T::create(reversed, duration) : nullptr;
}

// Copies the interval fields through CCActionInterval, skipping the wrapper's own copyWithZone. It
// then gives the copy a copy of the inner action, so two wrappers never drive the same inner
// action. The rate is not copied: initWithAction sets it back to 1.
template <typename T>
CCObject* copyWrapper(CCAccelDeccelAmplitude* self, CCActionInterval* inner, CCZone* zone) {
    T* copy = ccCopyTarget<T>(zone);
    CCZone own(copy);
    self->CCActionInterval::copyWithZone(&own);
    copy->initWithAction(ccAutoreleasedCopy(inner), self->getDuration());
    return copy;
}
}  // namespace

CCAccelDeccelAmplitude* CCAccelDeccelAmplitude::create(CCAction* action, float duration) {
    return createWrapper<CCAccelDeccelAmplitude>(action, duration);
}

bool CCAccelDeccelAmplitude::initWithAction(CCAction* action, float duration) {
    // drive calls setAmplitudeRate and update on the inner action as a CCActionInterval, so
    // anything else is refused before the base init runs.
    auto* inner = dynamic_cast<CCActionInterval*>(action);
    if (!inner) {
        CCLog("Amplitude action: %s",
              action ? "the inner action is not an interval action" : "no inner action given");
        return false;
    }
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fRate = 1.0f;
    m_pOther = inner;
    return true;
}

CCObject* CCAccelDeccelAmplitude::copyWithZone(CCZone* zone) {
    return copyWrapper<CCAccelDeccelAmplitude>(this, m_pOther, zone);
}

void CCAccelDeccelAmplitude::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (m_pOther)
        m_pOther->startWithTarget(target);
}

void CCAccelDeccelAmplitude::stop() {
    if (m_pOther)
        m_pOther->stop();
    CCActionInterval::stop();
}

void CCAccelDeccelAmplitude::drive(float amplitudeRate, float time) {
    if (!m_pOther)
        return;
    // The rate is set first, then update, so the inner effect's update uses this frame's rate.
    m_pOther->setAmplitudeRate(amplitudeRate);
    m_pOther->update(time);
}

void CCAccelDeccelAmplitude::update(float time) {
    // f forms a triangle over time: it rises from 0 at time 0 to 1 at 0.5 and falls back to 0 at
    // 1, then powf shapes it with m_fRate. For example, time 0.75 gives f = 0.5, and with rate 2
    // an amplitude rate of 0.25. The inner action still gets the unchanged time.
    float f = time * 2;
    if (f > 1)
        f = 1 - (f - 1);
    drive(powf(f, m_fRate), time);
}

CCActionInterval* CCAccelDeccelAmplitude::reverse() {
    return reverseWrapper<CCAccelDeccelAmplitude>(m_pOther, m_fDuration);
}

CCAccelAmplitude* CCAccelAmplitude::create(CCAction* action, float duration) {
    return createWrapper<CCAccelAmplitude>(action, duration);
}

CCObject* CCAccelAmplitude::copyWithZone(CCZone* zone) {
    return copyWrapper<CCAccelAmplitude>(this, m_pOther, zone);
}

// The rate is time^m_fRate: 0 at the start and 1 at the end, growing linearly with the default
// rate of 1.
void CCAccelAmplitude::update(float time) { drive(powf(time, m_fRate), time); }

CCActionInterval* CCAccelAmplitude::reverse() {
    return reverseWrapper<CCAccelAmplitude>(m_pOther, m_fDuration);
}

CCDeccelAmplitude* CCDeccelAmplitude::create(CCAction* action, float duration) {
    return createWrapper<CCDeccelAmplitude>(action, duration);
}

CCObject* CCDeccelAmplitude::copyWithZone(CCZone* zone) {
    return copyWrapper<CCDeccelAmplitude>(this, m_pOther, zone);
}

// The mirror of the accel: 1 at the start and 0 at the end; for example, time 0.25 with rate 2
// gives 0.5625.
void CCDeccelAmplitude::update(float time) { drive(powf(1 - time, m_fRate), time); }

CCActionInterval* CCDeccelAmplitude::reverse() {
    return reverseWrapper<CCDeccelAmplitude>(m_pOther, m_fDuration);
}

// ---- instant grid actions

CCStopGrid* CCStopGrid::create() {
    return ccCreate<CCStopGrid>([](CCStopGrid*) { return true; });
}

CCObject* CCStopGrid::copyWithZone(CCZone* zone) { return ccCopyAs<CCStopGrid, CCActionInstant>(this, zone); }

void CCStopGrid::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    CCGridBase* grid = target ? target->getGrid() : nullptr;
    if (grid && grid->isActive())
        grid->setActive(false);
}

CCReuseGrid* CCReuseGrid::create(int times) {
    return ccCreate<CCReuseGrid>([times](CCReuseGrid* action) { return action->initWithTimes(times); });
}

bool CCReuseGrid::initWithTimes(int times) {
    // Any int is accepted, negatives included; startWithTarget adds it to the grid's count.
    m_nTimes = times;
    return true;
}

CCObject* CCReuseGrid::copyWithZone(CCZone* zone) {
    CCReuseGrid* copy = ccCopyTarget<CCReuseGrid>(zone);
    CCZone own(copy);
    CCActionInstant::copyWithZone(&own);
    copy->initWithTimes(m_nTimes);
    return copy;
}

void CCReuseGrid::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    CCGridBase* grid = target ? target->getGrid() : nullptr;
    // Only an active grid gains reuses; without one, the action does nothing.
    if (grid && grid->isActive()) {
        // Counts from scripts add up past the int range.
        grid->setReuseGrid(ccSaturatingCast<int>(static_cast<long long>(grid->getReuseGrid()) + m_nTimes));
    }
}

}  // namespace tessera
