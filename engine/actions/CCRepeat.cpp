/*
 * Runs the inner action m_uTimes times within its own duration. update maps normalized time onto
 * repetitions, finishing and restarting the inner action at each crossed boundary m_fNextDt and
 * passing the remainder as its local time. startWithTarget must come first, since it sets the
 * first boundary and starts the inner action. Copies and reverses rebuild from m_uRequestedTimes.
 */
#include "engine/actions/CCRepeat.h"

#include "engine/CCNode.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCActionInstant.h"

namespace tessera {

CCRepeat* CCRepeat::create(CCFiniteTimeAction* action, unsigned int times) {
    if (!action)
        return nullptr;
    return ccCreate<CCRepeat>([&](CCRepeat* repeat) {
        repeat->initWithAction(action, times);
        return true;
    });
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* action, unsigned int times) {
    if (!action)
        return false;
    // A 0.5 s action repeated 4 times lasts 2 s.
    initWithDuration(action->getDuration() * static_cast<float>(times));
    m_uRequestedTimes = times;
    m_uTimes = times;
    setInnerAction(action);
    m_bActionInstant = dynamic_cast<CCActionInstant*>(action) != nullptr;
    // The instant action also runs when time reaches the end of the last repetition, hence one fewer.
    if (m_bActionInstant && m_uTimes > 0)
        m_uTimes -= 1;
    m_uTotal = 0;
    return true;
}

void CCRepeat::setInnerAction(CCFiniteTimeAction* action) { m_pInnerAction = action; }

CCObject* CCRepeat::copyWithZone(CCZone* zone) {
    CCRepeat* copy = ccCopyTarget<CCRepeat>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithAction(ccAutoreleasedCopy(m_pInnerAction.get()), m_uRequestedTimes);
    return copy;
}

void CCRepeat::startWithTarget(CCNode* target) {
    m_uTotal = 0;
    // The first boundary is one repetition's share of normalized time: 0.25 for 4 repetitions.
    m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
    CCActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void CCRepeat::stop() {
    m_pInnerAction->stop();
    CCActionInterval::stop();
}

void CCRepeat::update(float dt) {
    const float times = static_cast<float>(m_uTimes);
    if (dt >= m_fNextDt) {
        const float share = m_pInnerAction->getDuration() / m_fDuration;
        unsigned int stepped = 0;
        // Each crossed boundary completes a repetition: the inner action is updated to its end,
        // stopped and restarted, and the boundary moves on by one share.
        while (dt > m_fNextDt && m_uTotal < m_uTimes) {
            if (++stepped > kMostRepeatsPerStep) {
                // Repetitions that one step cannot show are skipped rather than run one by one: a huge count
                // of tiny (or negative) durations would otherwise hold the frame for minutes, and float
                // steps this small may stop advancing at all.
                const double due = share > 0.0f ? std::floor(static_cast<double>(dt) / share) : m_uTimes;
                const unsigned int reached =
                    due >= m_uTimes ? m_uTimes : static_cast<unsigned int>(std::max(due, 0.0));
                if (reached > m_uTotal)
                    m_uTotal = reached;
                m_fNextDt = static_cast<float>((static_cast<double>(m_uTotal) + 1.0) * share);
                break;
            }
            m_pInnerAction->update(1.0f);
            m_uTotal++;
            m_pInnerAction->stop();
            m_pInnerAction->startWithTarget(m_pTarget);
            m_fNextDt += share;
        }
        // At t >= 1 a count still short of m_uTimes is advanced by one, bringing isDone nearer to
        // true.
        if (dt >= 1.0f && m_uTotal < m_uTimes)
            m_uTotal++;
        if (!m_bActionInstant) {
            if (m_uTotal == m_uTimes) {
                m_pInnerAction->update(1.0f);
                m_pInnerAction->stop();
            } else {
                // Local time in the current repetition: with 4 repetitions and t = 0.6, m_fNextDt
                // is 0.75, the repetition began at 0.5, so the inner action gets (0.6 - 0.5) * 4 =
                // 0.4.
                m_pInnerAction->update((dt - (m_fNextDt - share)) * times);
            }
        }
    } else {
        // Before the first boundary the inner time is t * times wrapped into 0..1.
        m_pInnerAction->update(fmodf(dt * times, 1.0f));
    }
}

bool CCRepeat::isDone() { return m_uTotal == m_uTimes; }

CCRepeat* CCRepeat::reverse() {
    CCFiniteTimeAction* inner = m_pInnerAction->reverse();
    return inner ? create(inner, m_uRequestedTimes) : nullptr;
}

}  // namespace tessera
