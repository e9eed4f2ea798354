/*
 * Stores retained objects in a uthash table of CCDictElement entries, kept in insertion order by
 * the hash library. The first setObject fixes the dictionary's key kind. Every later lookup,
 * insert and removal checks the kind through acceptsKeyKind and finds entries with findText or
 * findInteger. Every unlink ends in removeObjectForElement, which takes the entry out of the table
 * before dropping its reference. Copies go through each object's copy, and m_bCopying guards
 * against a dictionary that reaches itself.
 */
#include "engine/base/CCDictionary.h"

#include <utility>

#include "engine/base/CCArray.h"
#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"

namespace tessera {

CCDictElement::CCDictElement(const std::string& key, CCObject* object)
    : m_sKey(key), m_iKey(0), m_pObject(object), hh() {}

CCDictElement::CCDictElement(intptr_t key, CCObject* object) : m_iKey(key), m_pObject(object), hh() {}

CCDictionary::CCDictionary() : elements(nullptr), keyType(kCCDictKeyNone) {}

CCDictionary::~CCDictionary() { removeAllObjects(); }

CCDictionary* CCDictionary::create() {
    CCDictionary* d = new CCDictionary();
    d->autorelease();
    return d;
}

CCDictionary* CCDictionary::createWithDictionary(CCDictionary* other) {
    if (!other)
        return nullptr;
    // The copy arrives owned by this function; autorelease passes that one reference to the
    // current pool.
    CCObject* d = other->copy();
    d->autorelease();
    return static_cast<CCDictionary*>(d);
}

// createWithContentsOfFile and createWithContentsOfFileThreadSafe live with the file utilities,
// which read the property list.

unsigned int CCDictionary::count() { return elements ? HASH_COUNT(elements) : 0; }

bool CCDictionary::acceptsKeyKind(CCDictKeyType kind, const char* operation) {
    // An untyped dictionary accepts either kind; the caller then decides whether to fix the kind.
    if (keyType == kCCDictKeyNone || keyType == kind)
        return true;
    CCLog("CCDictionary::%s: %s key refused by a dictionary with %s keys", operation,
          kind == kCCDictKeyText ? "text" : "integer", keyType == kCCDictKeyText ? "text" : "integer");
    return false;
}

CCDictElement* CCDictionary::findText(const std::string& key) const {
    CCDictElement* found = nullptr;
    // Text keys hash their bytes without a terminator, matching the length given when the entry
    // was added.
    HASH_FIND(hh, elements, key.data(), key.size(), found);
    return found;
}

CCDictElement* CCDictionary::findInteger(intptr_t key) const {
    CCDictElement* found = nullptr;
    HASH_FIND(hh, elements, &key, sizeof(key), found);
    return found;
}

void CCDictionary::addElement(CCDictElement* element) {
    if (keyType == kCCDictKeyText) {
        // HASH_ADD_KEYPTR stores a pointer to the key, not a copy: it points into the entry's own
        // m_sKey or m_iKey, which must stay unchanged while the entry is in the table.
        HASH_ADD_KEYPTR(hh, elements, element->m_sKey.data(), element->m_sKey.size(), element);
    } else {
        HASH_ADD_KEYPTR(hh, elements, &element->m_iKey, sizeof(element->m_iKey), element);
    }
}

CCArray* CCDictionary::keysFor(unsigned int capacity, CCObject* onlyFor) {
    CCArray* keys = CCArray::createWithCapacity(capacity);
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(this, el) {
        if (onlyFor && el->getObject() != onlyFor)
            continue;
        CCObject* key = keyType == kCCDictKeyText
                            ? static_cast<CCObject*>(new CCString(el->m_sKey))
                            : static_cast<CCObject*>(new CCInteger(static_cast<int>(el->getKeyInteger())));
        keys->addObject(key);
        // The array took its own reference; this drops the one from new, leaving the array the
        // only owner.
        key->release();
    }
    return keys;
}

CCArray* CCDictionary::allKeys() {
    unsigned int n = count();
    return n ? keysFor(n, nullptr) : nullptr;
}

CCArray* CCDictionary::allKeysForObject(CCObject* object) {
    if (!elements)
        return nullptr;
    // A null object matches no entry, so a non-empty dictionary answers with an empty array
    // without walking it.
    if (!object)
        return CCArray::createWithCapacity(1);
    return keysFor(1, object);
}

CCObject* CCDictionary::objectForKey(const std::string& key) {
    // An untyped dictionary has never held an entry, so the lookup is skipped; a wrong key kind
    // returns null after the log line.
    if (keyType == kCCDictKeyNone || !acceptsKeyKind(kCCDictKeyText, "objectForKey"))
        return nullptr;
    CCDictElement* el = findText(key);
    return el ? el->m_pObject.get() : nullptr;
}

CCObject* CCDictionary::objectForKey(intptr_t key) {
    if (keyType == kCCDictKeyNone || !acceptsKeyKind(kCCDictKeyInteger, "objectForKey"))
        return nullptr;
    CCDictElement* el = findInteger(key);
    return el ? el->m_pObject.get() : nullptr;
}

const CCString* CCDictionary::valueForKey(const std::string& key) {
    CCString* s = dynamic_cast<CCString*>(objectForKey(key));
    // A missing key or a non-string object yields a fresh empty string, so callers may chain calls
    // on the result without a null check.
    return s ? s : CCString::create("");
}

const CCString* CCDictionary::valueForKey(intptr_t key) {
    CCString* s = dynamic_cast<CCString*>(objectForKey(key));
    return s ? s : CCString::create("");
}

void CCDictionary::setObject(CCObject* object, const std::string& key) {
    if (!object) {
        CCLog("CCDictionary::setObject: null object refused for key \"%s\"", key.c_str());
        return;
    }
    if (!acceptsKeyKind(kCCDictKeyText, "setObject"))
        return;
    // The kind is fixed here, before the first entry is added, so addElement picks the text key
    // bytes.
    keyType = kCCDictKeyText;
    CCDictElement* el = findText(key);
    // Setting the same object again changes neither its reference count nor the key's place in the
    // insertion order.
    if (el && el->m_pObject == object)
        return;
    // The old object may own the new one (or the key); keep it alive until the new entry is in place.
    CCRefPtr<CCObject> old(el ? el->m_pObject.get() : nullptr);
    if (el)
        removeObjectForElement(el);
    // At this point the old entry is gone; old releases its object only when the function returns,
    // after the new entry is linked.
    addElement(new CCDictElement(key, object));
}

void CCDictionary::setObject(CCObject* object, intptr_t key) {
    if (!object) {
        CCLog("CCDictionary::setObject: null object refused for key %ld", static_cast<long>(key));
        return;
    }
    if (!acceptsKeyKind(kCCDictKeyInteger, "setObject"))
        return;
    keyType = kCCDictKeyInteger;
    CCDictElement* el = findInteger(key);
    if (el && el->m_pObject == object)
        return;
    // Same guard as the text form: the previous object lives until this function returns.
    CCRefPtr<CCObject> old(el ? el->m_pObject.get() : nullptr);
    if (el)
        removeObjectForElement(el);
    addElement(new CCDictElement(key, object));
}

void CCDictionary::removeObjectForKey(const std::string& key) {
    if (keyType == kCCDictKeyNone || !acceptsKeyKind(kCCDictKeyText, "removeObjectForKey"))
        return;
    removeObjectForElement(findText(key));
}

void CCDictionary::removeObjectForKey(intptr_t key) {
    if (keyType == kCCDictKeyNone || !acceptsKeyKind(kCCDictKeyInteger, "removeObjectForKey"))
        return;
    removeObjectForElement(findInteger(key));
}

void CCDictionary::removeObjectsForKeys(CCArray* keys) {
    CCObject* item = nullptr;
    CCARRAY_FOREACH(keys, item) {
        if (CCString* key = dynamic_cast<CCString*>(item)) {
            // Only text keys are handled; on an integer dictionary each one is refused by
            // removeObjectForKey with a log line.
            removeObjectForKey(key->text);
        } else {
            CCLog("CCDictionary::removeObjectsForKeys: key that is not a CCString skipped");
        }
    }
}

void CCDictionary::removeObjectForElement(CCDictElement* element) {
    if (!element)
        return;
    // Only an entry of this very table may be unlinked from it.
    CCDictElement* own = keyType == kCCDictKeyText ? findText(element->m_sKey) : findInteger(element->m_iKey);
    if (own != element) {
        CCLog("CCDictionary::removeObjectForElement: entry of another dictionary ignored");
        return;
    }
    HASH_DEL(elements, element);
    // Unlink before releasing: the object's destructor may reach this dictionary.
    CCRefPtr<CCObject> object = std::move(element->m_pObject);
    // Deleting the entry frees its key storage; the moved reference then releases the object when
    // this function returns, once the table is already consistent.
    delete element;
}

void CCDictionary::removeAllObjects() {
    // Always take the current first entry: a released object's destructor may remove other entries.
    while (elements)
        removeObjectForElement(elements);
}

CCObject* CCDictionary::copyWithZone(CCZone*) {
    // A dictionary reached again through its own objects returns null here, which the outer copy's
    // null check below treats as an uncopyable object.
    if (m_bCopying) {
        CCLog("CCDictionary::copy: the dictionary holds itself; the inner copy is left out");
        return nullptr;
    }
    m_bCopying = true;
    CCDictionary* d = new CCDictionary();
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(this, el) {
        CCObject* c = el->m_pObject->copy();
        if (!c) {
            if (keyType == kCCDictKeyText)
                CCLog("CCDictionary::copy: object under key \"%s\" cannot be copied; left out",
                      el->getKeyText());
            else
                CCLog("CCDictionary::copy: object under key %ld cannot be copied; left out",
                      static_cast<long>(el->m_iKey));
            continue;
        }
        if (keyType == kCCDictKeyText) {
            d->setObject(c, el->m_sKey);
        } else {
            d->setObject(c, el->m_iKey);
        }
        // setObject retained the copy; this drops the reference the copy came with.
        c->release();
    }
    m_bCopying = false;
    return d;
}

void CCDictionary::acceptVisitor(CCDataVisitor& visitor) { visitor.visit(this); }

}  // namespace tessera
