#pragma once

#include <uthash.h>

#include <cstdint>
#include <string>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCArray;
class CCString;
class CCDictionary;

// One entry of a CCDictionary: a text or an integer key and a retained object. Made and deleted by the
// dictionary only. Text keys are kept whole, whatever their length.
class CCDictElement {
public:
    // The text key; empty for an integer key.
    const char* getKeyText() const { return m_sKey.c_str(); }
    // The integer key; 0 for a text key.
    intptr_t getKeyInteger() const { return m_iKey; }
    CCObject* getObject() const { return m_pObject; }
    // The next entry in insertion order; null after the last.
    CCDictElement* getNext() const { return static_cast<CCDictElement*>(hh.next); }

private:
    CCDictElement(const std::string& key, CCObject* object);
    CCDictElement(intptr_t key, CCObject* object);

    std::string m_sKey;
    intptr_t m_iKey;
    CCRefPtr<CCObject> m_pObject;

public:
    // The hash library's link; belongs to the dictionary.
    UT_hash_handle hh;

    friend class CCDictionary;
};

enum CCDictKeyType {
    kCCDictKeyNone = 0,
    kCCDictKeyText = 1,
    kCCDictKeyInteger = 2,
};

// Dictionary of retained objects keyed by text or by integers: one kind per dictionary, fixed by the first
// insertion. Walks visit the entries in insertion order; replacing a key's object moves the key to the end.
// A text key used on an integer dictionary, or the reverse, is refused with a log line.
class CCDictionary : public CCObject {
public:
    CCDictionary();
    ~CCDictionary() override;

    static CCDictionary* create();
    // A copy of the other dictionary (each object copied), autoreleased; null for null.
    static CCDictionary* createWithDictionary(CCDictionary* other);
    // The property list read through the file utilities; null when it cannot be read. Both are defined
    // beside the file utilities. The ThreadSafe form is owned by the caller, the other is autoreleased.
    static CCDictionary* createWithContentsOfFile(const char* fileName);
    static CCDictionary* createWithContentsOfFileThreadSafe(const char* fileName);

    unsigned int count();
    // Autoreleased array of CCString (text keys) or CCInteger (integer keys) in insertion order;
    // null when the dictionary is empty.
    CCArray* allKeys();
    // The keys whose object is that very pointer; null when the dictionary is empty, else possibly empty.
    CCArray* allKeysForObject(CCObject* object);

    CCObject* objectForKey(const std::string& key);
    CCObject* objectForKey(intptr_t key);
    // The object when it is a CCString; otherwise a new autoreleased empty CCString, never null.
    const CCString* valueForKey(const std::string& key);
    const CCString* valueForKey(intptr_t key);

    // Retains the object; an object already under the key is released once. Null objects are refused.
    void setObject(CCObject* object, const std::string& key);
    void setObject(CCObject* object, intptr_t key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    // The items are CCString keys.
    void removeObjectsForKeys(CCArray* keys);
    // Null, or an entry of another dictionary, does nothing.
    void removeObjectForElement(CCDictElement* element);
    // Keeps the key type.
    void removeAllObjects();

    // A new dictionary (owned by the caller) holding a copy of each object under the same key.
    CCObject* copyWithZone(CCZone* zone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

    // The first entry in insertion order of a dictionary, or null (also for a null dictionary).
    static CCDictElement* firstElementOf(const CCDictionary* dictionary) {
        return dictionary ? dictionary->elements : nullptr;
    }

    // First entry in insertion order; the hash table hangs off it. Null when empty.
    CCDictElement* elements;
    CCDictKeyType keyType;

private:
    bool acceptsKeyKind(CCDictKeyType kind, const char* operation);
    CCDictElement* findText(const std::string& key) const;
    CCDictElement* findInteger(intptr_t key) const;
    void addElement(CCDictElement* element);
    // Keys of every entry, or of the entries holding onlyFor when it is not null.
    CCArray* keysFor(unsigned int capacity, CCObject* onlyFor);

    // True while a copy of this dictionary is being made: one holding itself is copied once, not forever.
    bool m_bCopying = false;
};

// Walks the entries in insertion order; __el__ is a CCDictElement* the caller declares. The successor is
// taken before the body runs, so the body may remove the entry it stands on (but no other).
#define CCDICT_FOREACH(__dict__, __el__)                                                                     \
    for (::tessera::CCDictElement* __dict_next__ =                                                           \
             ((__el__) = ::tessera::CCDictionary::firstElementOf(__dict__)) ? (__el__)->getNext() : nullptr; \
         (__el__) != nullptr; __dict_next__ = ((__el__) = __dict_next__) ? (__el__)->getNext() : nullptr)

}  // namespace tessera
