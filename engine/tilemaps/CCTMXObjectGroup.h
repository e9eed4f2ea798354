#pragma once

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/CCObject.h"

namespace tessera {

class CCArray;
struct CCArrayKind;
class CCDictionary;
class CCString;

// One object group of a TMX map: its offset in pixels, its properties (name -> CCString) and its objects
// (CCDictionary each, in document order). Filled by CCTMXMapInfo while it parses; read afterwards.
class CCTMXObjectGroup : public CCObject {
public:
    CCTMXObjectGroup();
    ~CCTMXObjectGroup() override;

    // The kind of a map's and a map record's arrays of object groups.
    static const CCArrayKind* arrayKind();

    virtual const CCPoint& getPositionOffset() { return m_tPositionOffset; }
    virtual void setPositionOffset(const CCPoint& offset) { m_tPositionOffset = offset; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    // The container setters retain the new value and release the old; null clears.
    virtual void setProperties(CCDictionary* properties);
    virtual CCArray* getObjects() { return m_pObjects; }
    virtual void setObjects(CCArray* objects);

    const char* getGroupName() { return m_sGroupName.c_str(); }
    void setGroupName(const char* groupName) { m_sGroupName = groupName ? groupName : ""; }
    // The group property, or null.
    CCString* propertyNamed(const char* propertyName);
    // The first object whose "name" entry is a CCString equal to objectName, or null.
    CCDictionary* objectNamed(const char* objectName);

protected:
    CCPoint m_tPositionOffset;
    CCRefPtr<CCDictionary> m_pProperties;
    CCTypedArrayRef m_pObjects;
    std::string m_sGroupName;
};

}  // namespace tessera
