/*
 * Holds one object group's offset, properties and objects, with lookups by property name and by
 * object name; CCTMXMapInfo fills it and callers read it once parsing is done.
 */
#include "engine/tilemaps/CCTMXObjectGroup.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"

namespace tessera {

// Starts with an empty property dictionary and an empty object array, so both getters return
// non-null until a setter clears them.
CCTMXObjectGroup::CCTMXObjectGroup() : m_tPositionOffset(CCPointZero) {
    m_pProperties.adopt(new CCDictionary());
    setObjects(CCArray::create());
}

CCTMXObjectGroup::~CCTMXObjectGroup() = default;

const CCArrayKind* CCTMXObjectGroup::arrayKind() { return CC_ARRAY_KIND(CCTMXObjectGroup); }

void CCTMXObjectGroup::setProperties(CCDictionary* properties) { m_pProperties = properties; }

void CCTMXObjectGroup::setObjects(CCArray* objects) {
    m_pObjects.keep(objects, CC_ARRAY_KIND(CCDictionary), "CCTMXObjectGroup::setObjects");
}

CCString* CCTMXObjectGroup::propertyNamed(const char* propertyName) {
    if (!m_pProperties || !propertyName)
        return nullptr;
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

CCDictionary* CCTMXObjectGroup::objectNamed(const char* objectName) {
    if (!m_pObjects || !objectName)
        return nullptr;
    CCObject* item = nullptr;
    // Entries that are not dictionaries, or that lack a CCString "name", are skipped; the first
    // match in array order wins.
    CCARRAY_FOREACH(m_pObjects, item) {
        auto* object = dynamic_cast<CCDictionary*>(item);
        if (!object)
            continue;
        auto* name = dynamic_cast<CCString*>(object->objectForKey(std::string("name")));
        if (name && name->text == objectName)
            return object;
    }
    return nullptr;
}

}  // namespace tessera
