#pragma once

// How an engine object keeps another one:
// - It holds what it uses later: a CCRefPtr member. Assigning retains the new value before releasing the old
//   (so assigning an object to itself, or one that the old value alone keeps alive, is safe), and the
//   destructor releases. Setters assign to it; nothing else calls retain/release for a member.
// - A pointer kept without holding it (a back-reference to an owner, a target an owner runs on) is a
//   CCWeakPtr: it reads null once its object is gone, instead of dangling. Parents are the model: a child
//   does not hold its parent, and its parent clears the pointer when it lets the child go.
// - A call that can drop an object's last reference (a dispatcher, a parent or a handler releasing it) runs
//   with a local CCRefPtr of the object, so the object outlives the call.
// - ccCreate makes the create-init-autorelease sequence in one place: an object that fails its init is
//   released (not deleted), since the init may already have handed it to someone who retained it.
// Main thread only, like the reference counts themselves.

#include <new>
#include <utility>

#include "engine/base/CCObject.h"

namespace tessera {

template <class T>
class CCRefPtr {
public:
    CCRefPtr() = default;
    CCRefPtr(T* object) : m_pObject(object) { ccSafeRetain(m_pObject); }  // NOLINT: implicit by design
    CCRefPtr(const CCRefPtr& other) : CCRefPtr(other.m_pObject) {}
    CCRefPtr(CCRefPtr&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
    ~CCRefPtr() { ccSafeRelease(m_pObject); }

    CCRefPtr& operator=(T* object) {
        ccSafeRetain(object);
        T* old = m_pObject;
        m_pObject = object;
        ccSafeRelease(old);
        return *this;
    }
    CCRefPtr& operator=(const CCRefPtr& other) { return *this = other.m_pObject; }
    CCRefPtr& operator=(CCRefPtr&& other) noexcept {
        if (this != &other) {
            T* old = m_pObject;
            m_pObject = other.m_pObject;
            other.m_pObject = nullptr;
            ccSafeRelease(old);
        }
        return *this;
    }

    // Takes over a reference the caller already owns (from new, or a copy) without retaining again.
    void adopt(T* object) {
        T* old = m_pObject;
        m_pObject = object;
        ccSafeRelease(old);
    }

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    operator T*() const { return m_pObject; }  // NOLINT: reads as the plain pointer it replaces

private:
    T* m_pObject = nullptr;
};

// A reference that does not keep its object alive and reads null once the object is destroyed.
template <class T>
class CCWeakPtr {
public:
    CCWeakPtr() = default;
    CCWeakPtr(T* object) { reset(object); }  // NOLINT: implicit by design
    CCWeakPtr(const CCWeakPtr& other) { share(other.m_pBlock); }
    ~CCWeakPtr() { drop(); }

    CCWeakPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    CCWeakPtr& operator=(const CCWeakPtr& other) {
        if (this != &other) {
            CCWeakBlock* block = other.m_pBlock;
            if (block)
                ++block->count;
            drop();
            m_pBlock = block;
        }
        return *this;
    }

    T* get() const { return m_pBlock ? static_cast<T*>(m_pBlock->target) : nullptr; }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }  // NOLINT: reads as the plain pointer it replaces

private:
    void reset(T* object) {
        CCWeakBlock* block = object ? static_cast<CCObject*>(object)->weakBlock() : nullptr;
        if (block)
            ++block->count;
        drop();
        m_pBlock = block;
    }
    void share(CCWeakBlock* block) {
        m_pBlock = block;
        if (block)
            ++block->count;
    }
    void drop() {
        if (m_pBlock && --m_pBlock->count == 0)
            delete m_pBlock;
        m_pBlock = nullptr;
    }

    CCWeakBlock* m_pBlock = nullptr;
};

// A delegate interface kept without holding it. When the object behind the interface is an engine object,
// the pointer reads null once that object is gone; a delegate that is not one cannot be watched and is kept
// as given (its owner must unregister it before it goes).
template <class T>
class CCWeakDelegate {
public:
    CCWeakDelegate() = default;
    CCWeakDelegate(T* delegate) { reset(delegate); }  // NOLINT: implicit by design

    CCWeakDelegate& operator=(T* delegate) {
        reset(delegate);
        return *this;
    }

    T* get() const {
        if (m_watched && !m_object.get())
            return nullptr;
        return m_pDelegate;
    }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }  // NOLINT: reads as the plain pointer it replaces

private:
    void reset(T* delegate) {
        m_pDelegate = delegate;
        CCObject* object = delegate ? dynamic_cast<CCObject*>(delegate) : nullptr;
        m_object = object;
        m_watched = object != nullptr;
    }

    T* m_pDelegate = nullptr;
    CCWeakPtr<CCObject> m_object;
    bool m_watched = false;
};

// new T, then init(object); the object is autoreleased when init answers true, released otherwise.
template <class T, class Init>
T* ccCreate(Init&& init) {
    T* object = new (std::nothrow) T();
    if (!object)
        return nullptr;
    if (!std::forward<Init>(init)(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace tessera
