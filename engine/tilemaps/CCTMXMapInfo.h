#pragma once

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCSAXParser.h"

namespace tessera {

class CCArray;
class CCDictionary;

// Flip flags in the top bits of a tile GID.
enum : unsigned int {
    kCCTMXTileHorizontalFlag = 0x80000000u,
    kCCTMXTileVerticalFlag = 0x40000000u,
    kCCTMXTileDiagonalFlag = 0x20000000u,
    kCCFlipedAll = kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag | kCCTMXTileDiagonalFlag,
    kCCFlippedMask = ~kCCFlipedAll,
};

enum {
    CCTMXOrientationOrtho = 0,
    CCTMXOrientationHex = 1,
    CCTMXOrientationIso = 2,
};

// Layer-data flags (CCTMXMapInfo::getLayerAttribs).
enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

// The element whose properties the next "property" element fills.
enum {
    TMXPropertyNone,
    TMXPropertyMap,
    TMXPropertyLayer,
    TMXPropertyObjectGroup,
    TMXPropertyObject,
    TMXPropertyTile,
};

// Reads a TMX document (from a file or a string) as the delegate of the SAX parser into plain records: the
// map itself, CCTMXTilesetInfo, CCTMXLayerInfo and CCTMXObjectGroup per element, map properties and tile
// properties (integer GID -> CCDictionary). External tileset files are read by the same record in a nested
// parse. Only base64 layer data (plain, gzip or zlib) is read; CSV and XML tile lists leave the layer
// without tiles. Bad data (layer data that does not fill the layer exactly, elements outside their parents,
// a tileset that includes itself) is refused with a log line. Main thread only.
class CCTMXMapInfo : public CCObject, public CCSAXDelegator {
public:
    CCTMXMapInfo();
    ~CCTMXMapInfo() override;

    // Autoreleased; null when the file cannot be read or is not well-formed XML.
    static CCTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    // resourcePath: the folder relative file names of the document are taken from. Autoreleased or null.
    static CCTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);

    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);
    bool parseXMLFile(const char* xmlFilename);
    // False for a null or empty string.
    bool parseXMLString(const char* xmlString);

    virtual int getOrientation() { return m_nOrientation; }
    virtual void setOrientation(int orientation) { m_nOrientation = orientation; }
    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    // The container setters retain the new value and release the old; null clears.
    virtual CCArray* getLayers() { return m_pLayers; }
    virtual void setLayers(CCArray* layers);
    virtual CCArray* getTilesets() { return m_pTilesets; }
    virtual void setTilesets(CCArray* tilesets);
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* groups);
    virtual int getParentElement() { return m_nParentElement; }
    virtual void setParentElement(int element) { m_nParentElement = element; }
    virtual unsigned int getParentGID() { return m_uParentGID; }
    virtual void setParentGID(unsigned int gid) { m_uParentGID = gid; }
    virtual int getLayerAttribs() { return m_nLayerAttribs; }
    virtual void setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
    virtual bool getStoringCharacters() { return m_bStoringCharacters; }
    virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    // The SAX events. atts: name/value pairs ended by a null entry (null for none).
    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* text, int len) override;

    CCDictionary* getTileProperties() { return m_pTileProperties; }
    void setTileProperties(CCDictionary* tileProperties);
    const char* getCurrentString() { return m_sCurrentString.c_str(); }
    void setCurrentString(const char* text) { m_sCurrentString = text ? text : ""; }
    const char* getTMXFileName() { return m_sTMXFileName.c_str(); }
    void setTMXFileName(const char* fileName) { m_sTMXFileName = fileName ? fileName : ""; }

protected:
    void initMapInfo(const char* tmxFile, const char* resourcePath);
    // A name from the document made relative to the map, as external tilesets and images are.
    std::string pathFromMap(const std::string& name, bool tileset) const;
    void endLayerData();

    int m_nOrientation;
    CCSize m_tMapSize;
    CCSize m_tTileSize;
    CCTypedArrayRef m_pLayers;
    CCTypedArrayRef m_pTilesets;
    CCTypedArrayRef m_pObjectGroups;
    int m_nParentElement;
    unsigned int m_uParentGID;
    int m_nLayerAttribs;
    bool m_bStoringCharacters;
    bool m_bInfinite = false;
    CCRefPtr<CCDictionary> m_pProperties;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    CCRefPtr<CCDictionary> m_pTileProperties;
    unsigned int m_uCurrentFirstGID;
    // External tileset files being read (nested), so that one that includes itself is refused.
    std::vector<std::string> m_externalFiles;
};

}  // namespace tessera
