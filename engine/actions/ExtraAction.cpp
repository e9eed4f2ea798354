/*
 * A do-nothing action: update and step are empty, and copy and reverse each return a fresh
 * instance.
 */
#include "engine/actions/ExtraAction.h"

namespace tessera {

ExtraAction* ExtraAction::create() {
    ExtraAction* action = new ExtraAction();
    action->autorelease();
    return action;
}

CCObject* ExtraAction::copyWithZone(CCZone*) { return new ExtraAction(); }

ExtraAction* ExtraAction::reverse() { return ExtraAction::create(); }

void ExtraAction::update(float) {}

void ExtraAction::step(float) {}

}  // namespace tessera
