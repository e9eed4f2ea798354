/*
 * Base component hooks do nothing; init reports success, and a new component starts without an
 * owner.
 */
#include "engine/CCComponent.h"

namespace tessera {

CCComponent::CCComponent() : m_pOwner(nullptr) {}

CCComponent::~CCComponent() = default;

void CCComponent::update(float) {}

bool CCComponent::init() { return true; }

void CCComponent::onEnter() {}

void CCComponent::onExit() {}

}  // namespace tessera
