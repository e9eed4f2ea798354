#pragma once

#include <cstdarg>

#include "engine/base/CCArray.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/actions/ExtraAction.h"

namespace tessera {

// Sequences and spawns of many actions are built as left-leaning chains of pairs; a single action is paired
// with an empty one so the result is still of the pair class.
template <class Pair>
Pair* ccChainActions(CCFiniteTimeAction* first, va_list args) {
    if (!first)
        return nullptr;
    CCFiniteTimeAction* chain = first;
    bool alone = true;
    while (CCFiniteTimeAction* next = va_arg(args, CCFiniteTimeAction*)) {
        chain = Pair::createWithTwoActions(chain, next);
        alone = false;
    }
    if (alone)
        return Pair::createWithTwoActions(chain, ExtraAction::create());
    return static_cast<Pair*>(chain);
}

template <class Pair>
Pair* ccChainActions(CCArray* actions) {
    if (!actions || actions->count() == 0)
        return nullptr;
    CCFiniteTimeAction* chain = dynamic_cast<CCFiniteTimeAction*>(actions->objectAtIndex(0));
    if (!chain)
        return nullptr;
    if (actions->count() == 1)
        return Pair::createWithTwoActions(chain, ExtraAction::create());
    for (unsigned int i = 1; i < actions->count(); ++i) {
        chain =
            Pair::createWithTwoActions(chain, dynamic_cast<CCFiniteTimeAction*>(actions->objectAtIndex(i)));
        if (!chain)
            return nullptr;
    }
    return static_cast<Pair*>(chain);
}

}  // namespace tessera
