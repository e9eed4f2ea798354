#include "engine/base/CCObject.h"

#include <atomic>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDataVisitor.h"
#include "engine/CCScriptSupport.h"

namespace tessera {

CCObject* CCCopying::copyWithZone(CCZone*) { return nullptr; }

namespace {
// Atomic for the audio layer, whose background operations make their objects on threads of their own.
std::atomic<unsigned int> s_uObjectCount{0};
}  // namespace

CCObject::CCObject()
    : m_uID(s_uObjectCount.fetch_add(1, std::memory_order_relaxed) + 1), m_nLuaID(0), m_uReference(1),
      m_uAutoReleaseCount(0) {}

CCObject::~CCObject() {
    if (m_pWeakBlock) {
        m_pWeakBlock->target = nullptr;
        if (--m_pWeakBlock->count == 0)
            delete m_pWeakBlock;
    }
    if (m_uAutoReleaseCount > 0)
        CCPoolManager::sharedPoolManager()->removeObject(this);

    // The Lua engine answers type 1, so only objects the scripts have seen are reported to it.
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine && (m_nLuaID != 0 || engine->getScriptType() == kScriptTypeOther))
        engine->removeScriptObjectByCCObject(this);
}

CCWeakBlock* CCObject::weakBlock() {
    if (!m_pWeakBlock)
        m_pWeakBlock = new CCWeakBlock{this, 1};
    return m_pWeakBlock;
}

void CCObject::release() {
    if (--m_uReference == 0)
        delete this;
}

CCObject* CCObject::autorelease() {
    CCPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

CCObject* CCObject::copy() { return copyWithZone(nullptr); }

bool CCObject::isEqual(const CCObject* object) { return this == object; }

void CCObject::acceptVisitor(CCDataVisitor& visitor) { visitor.visitObject(this); }

}  // namespace tessera
