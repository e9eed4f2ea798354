/*
 * Reads a TMX document, given as a file or a string, through SAX events into tileset, layer and
 * object group records plus map and tile property dictionaries. initWithTMXFile and initWithXML
 * reset the state in initMapInfo and then parse. startElement makes a record for each map,
 * tileset, layer and objectgroup element, and later elements (tile, image, data, object, property,
 * polygon) attach to the last record in the matching array, with m_nParentElement choosing where a
 * property goes. Base64 layer text is collected by textHandler while m_bStoringCharacters is set
 * and is decoded by endLayerData when the data element closes. An external tileset file is parsed
 * by a nested parse inside its tileset event.
 */
#include "engine/tilemaps/CCTMXMapInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ZipUtils.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/base/base64.h"
#include "engine/base/ccMallocBuffer.h"
#include "engine/tilemaps/CCTMXLayerInfo.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "engine/tilemaps/CCTMXTilesetInfo.h"

namespace tessera {

namespace {

// Layers larger than this many cells are refused: their data would not fit memory anyway, and the size
// would otherwise be trusted for allocation before any data is seen.
constexpr double kMaxLayerCells = 16.0 * 1024 * 1024;
// External tilesets may name further files; this many levels are followed at most.
constexpr size_t kMaxExternalDepth = 8;

using Attributes = std::map<std::string, std::string>;

// An absent attribute reads as ""; the first of two with one name wins.
Attributes readAttributes(const char** atts) {
    // atts holds name and value pairs; reading stops at the first null name or null value, so a
    // name with no value is dropped along with everything after it.
    Attributes out;
    for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2)
        out.emplace(atts[i], atts[i + 1]);
    return out;
}

// The result refers into a, or to a static empty string, so it stays valid only while a does.
const std::string& get(const Attributes& a, const char* name) {
    static const std::string empty;
    auto it = a.find(name);
    return it == a.end() ? empty : it->second;
}

// atoi and atof of the document's numbers, independent of the process locale.
int toInt(const std::string& text) { return CCString(text).intValue(); }
// The double is narrowed to float, so very large or very precise values lose digits.
float toFloat(const std::string& text) { return static_cast<float>(CCString(text).doubleValue()); }

// A document's float as a whole number: truncated and clamped to the int range, NaN as 0 (casting a value
// outside the range is undefined). Sums of these are made in long long, where they cannot overflow.
long long wholeOf(double value) { return ccSaturatingCast<int>(value); }

// Yields null for a null array, for an empty one, and when the last element is not a T, so every
// caller's null check covers all three.
template <class T>
T* lastOf(CCArray* array) {
    return array && array->count() ? dynamic_cast<T*>(array->lastObject()) : nullptr;
}

}  // namespace

// The containers start null here; initMapInfo creates them, and startElement creates any that are
// still null.
CCTMXMapInfo::CCTMXMapInfo()
    : m_nOrientation(CCTMXOrientationOrtho), m_tMapSize(CCSizeZero), m_tTileSize(CCSizeZero),
      m_nParentElement(TMXPropertyNone), m_uParentGID(0), m_nLayerAttribs(TMXLayerAttribNone),
      m_bStoringCharacters(false), m_pProperties(nullptr), m_pTileProperties(nullptr), m_uCurrentFirstGID(0) {
}

namespace {

const CCArrayKind* layerKind() { return CC_ARRAY_KIND(CCTMXLayerInfo); }
const CCArrayKind* tilesetKind() { return CC_ARRAY_KIND(CCTMXTilesetInfo); }

}  // namespace

CCTMXMapInfo::~CCTMXMapInfo() = default;

// The lambda runs initWithTMXFile on the new object, and ccCreate receives its bool.
CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const char* tmxFile) {
    return ccCreate<CCTMXMapInfo>([&](CCTMXMapInfo* info) { return info->initWithTMXFile(tmxFile); });
}

CCTMXMapInfo* CCTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath) {
    return ccCreate<CCTMXMapInfo>(
        [&](CCTMXMapInfo* info) { return info->initWithXML(tmxString, resourcePath); });
}

// Resets everything a parse reads or writes, so the same object can start a new document; the full
// map path stored here is what pathFromMap later uses to place images and external tilesets.
void CCTMXMapInfo::initMapInfo(const char* tmxFile, const char* resourcePath) {
    setTilesets(CCArray::create());
    setLayers(CCArray::create());
    setObjectGroups(CCArray::createWithCapacity(4));
    if (tmxFile)
        m_sTMXFileName = CCFileUtils::sharedFileUtils()->fullPathForFilename(tmxFile);
    if (resourcePath)
        m_sResources = resourcePath;
    setProperties(CCDictionary::create());
    setTileProperties(CCDictionary::create());
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_bInfinite = false;
    m_nLayerAttribs = TMXLayerAttribNone;
    m_nParentElement = TMXPropertyNone;
    m_uCurrentFirstGID = 0;
}

// A null name is refused before any state is touched.
bool CCTMXMapInfo::initWithTMXFile(const char* tmxFile) {
    if (!tmxFile)
        return false;
    initMapInfo(tmxFile, nullptr);
    return parseXMLFile(m_sTMXFileName.c_str());
}

// resourcePath matters only when there is no map file name with a slash, which is always the case
// for a string parsed here, because initMapInfo receives no file.
bool CCTMXMapInfo::initWithXML(const char* tmxString, const char* resourcePath) {
    initMapInfo(nullptr, resourcePath);
    return parseXMLString(tmxString);
}

bool CCTMXMapInfo::parseXMLFile(const char* xmlFilename) {
    if (!xmlFilename)
        return false;
    CCSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    return parser.parse(CCFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename).c_str());
}

// A null or empty string is refused without running the parser.
bool CCTMXMapInfo::parseXMLString(const char* xmlString) {
    if (!xmlString || !*xmlString)
        return false;
    CCSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    return parser.parse(xmlString, static_cast<unsigned int>(std::strlen(xmlString)));
}

void CCTMXMapInfo::setLayers(CCArray* layers) {
    m_pLayers.keep(layers, layerKind(), "CCTMXMapInfo::setLayers");
}

void CCTMXMapInfo::setTilesets(CCArray* tilesets) {
    m_pTilesets.keep(tilesets, tilesetKind(), "CCTMXMapInfo::setTilesets");
}

void CCTMXMapInfo::setObjectGroups(CCArray* groups) {
    m_pObjectGroups.keep(groups, CCTMXObjectGroup::arrayKind(), "CCTMXMapInfo::setObjectGroups");
}

void CCTMXMapInfo::setProperties(CCDictionary* properties) { m_pProperties = properties; }

void CCTMXMapInfo::setTileProperties(CCDictionary* tileProperties) { m_pTileProperties = tileProperties; }

// Names are taken relative to the map's folder when the map path has a slash: with map
// "maps/a.tmx", "t.png" becomes "maps/t.png". Otherwise, with resources "res", it becomes
// "res/t.png".
std::string CCTMXMapInfo::pathFromMap(const std::string& name, bool tileset) const {
    const size_t slash = m_sTMXFileName.rfind('/');
    if (slash != std::string::npos)
        return m_sTMXFileName.substr(0, slash + 1) + name;
    if (tileset || !m_sResources.empty())
        return m_sResources + "/" + name;
    return name;
}

// Each event creates any container that is still null first, so the branches below can add to them
// without checks.
void CCTMXMapInfo::startElement(void*, const char* elementName, const char** atts) {
    if (!elementName)
        return;
    const std::string element = elementName;
    const Attributes a = readAttributes(atts);
    // Scripts may have cleared a container before driving events by hand.
    if (!m_pLayers)
        setLayers(CCArray::create());
    if (!m_pTilesets)
        setTilesets(CCArray::create());
    if (!m_pObjectGroups)
        setObjectGroups(CCArray::create());
    if (!m_pTileProperties)
        setTileProperties(CCDictionary::create());

    if (element == "map") {
        const std::string& orientation = get(a, "orientation");
        if (orientation == "orthogonal")
            m_nOrientation = CCTMXOrientationOrtho;
        else if (orientation == "isometric")
            m_nOrientation = CCTMXOrientationIso;
        else if (orientation == "hexagonal")
            m_nOrientation = CCTMXOrientationHex;
        else
            CCLog("TMX: orientation \"%s\" is not read (orthogonal, isometric or hexagonal); drawn as "
                  "orthogonal",
                  orientation.c_str());
        // Sizes are read as floats; an absent width or height reads as 0.
        m_tMapSize = CCSize(toFloat(get(a, "width")), toFloat(get(a, "height")));
        m_tTileSize = CCSize(toFloat(get(a, "tilewidth")), toFloat(get(a, "tileheight")));
        m_nParentElement = TMXPropertyMap;
        // Only the exact value "1" marks the map infinite, which later makes the data branch skip
        // the layer text.
        m_bInfinite = get(a, "infinite") == "1";
        if (m_bInfinite)
            CCLog(
                "TMX: the map is infinite (chunked layer data), which is not read; its layers have no tiles");
    } else if (element == "tileset") {
        const std::string& source = get(a, "source");
        if (!source.empty()) {
            // The path is resolved against the map's folder, then to a full path, so one file
            // reached by two relative names still matches in the include check.
            const std::string path =
                CCFileUtils::sharedFileUtils()->fullPathForFilename(pathFromMap(source, true).c_str());
            // m_externalFiles holds the chain of tileset files being parsed right now, so a file
            // that names itself, directly or through others, is caught here.
            if (std::find(m_externalFiles.begin(), m_externalFiles.end(), path) != m_externalFiles.end()) {
                CCLog("TMX: tileset %s includes itself; ignored", path.c_str());
                return;
            }
            // With eight files already open, a ninth level is ignored.
            if (m_externalFiles.size() >= kMaxExternalDepth) {
                CCLog("TMX: tileset %s nested too deeply; ignored", path.c_str());
                return;
            }
            // The referencing element's firstgid is parked here for the tileset element inside the
            // external file, which takes it at the inline branch below.
            m_uCurrentFirstGID = static_cast<unsigned int>(toInt(get(a, "firstgid")));
            // The parse below runs this delegate on the other document, nested inside this event.
            m_externalFiles.push_back(path);
            // The nested parse shares this object's fields, so the character flag is saved and
            // restored to keep the outer document's text collection as it was.
            const bool storing = m_bStoringCharacters;
            if (!parseXMLFile(path.c_str()))
                CCLog("TMX: cannot read tileset %s", path.c_str());
            m_bStoringCharacters = storing;
            m_externalFiles.pop_back();
            // Cleared in case the external file had no tileset element to take it.
            m_uCurrentFirstGID = 0;
        } else {
            CCRefPtr<CCTMXTilesetInfo> tileset;
            tileset.adopt(new CCTMXTilesetInfo());
            tileset->m_sName = get(a, "name");
            // A nonzero value comes only from an enclosing external reference; taking it resets
            // it, so a second tileset in the same file reads its own firstgid.
            if (m_uCurrentFirstGID != 0) {
                tileset->m_uFirstGid = m_uCurrentFirstGID;
                m_uCurrentFirstGID = 0;
            } else {
                tileset->m_uFirstGid = static_cast<unsigned int>(toInt(get(a, "firstgid")));
            }
            // Absent spacing or margin reads as 0.
            tileset->m_uSpacing = static_cast<unsigned int>(toInt(get(a, "spacing")));
            tileset->m_uMargin = static_cast<unsigned int>(toInt(get(a, "margin")));
            tileset->m_tTileSize = CCSize(toFloat(get(a, "tilewidth")), toFloat(get(a, "tileheight")));
            m_pTilesets->addObject(tileset);
        }
    } else if (element == "tile") {
        auto* tileset = lastOf<CCTMXTilesetInfo>(m_pTilesets);
        if (!tileset) {
            CCLog("TMX: a tile element outside any tileset; ignored");
            return;
        }
        // A tile's GID is its tileset's firstgid plus its id: firstgid 1 and id 4 give GID 5, the
        // key of its property dictionary.
        m_uParentGID = tileset->m_uFirstGid + static_cast<unsigned int>(toInt(get(a, "id")));
        m_pTileProperties->setObject(CCDictionary::create(), static_cast<intptr_t>(m_uParentGID));
        m_nParentElement = TMXPropertyTile;
    } else if (element == "layer") {
        CCRefPtr<CCTMXLayerInfo> layer;
        layer.adopt(new CCTMXLayerInfo());
        layer->m_sName = get(a, "name");
        layer->m_tLayerSize = CCSize(toFloat(get(a, "width")), toFloat(get(a, "height")));
        // Only "0" hides a layer; an absent attribute leaves it visible.
        layer->m_bVisible = get(a, "visible") != "0";
        const std::string& opacity = get(a, "opacity");
        // The document's fraction is scaled to 0 to 255 and truncated: "0.5" gives 127.5, stored
        // as 127.
        layer->m_cOpacity =
            opacity.empty() ? 255 : static_cast<unsigned char>(wholeOf(255.0 * toFloat(opacity)) & 0xFF);
        layer->m_tOffset = CCPoint(toFloat(get(a, "x")), toFloat(get(a, "y")));
        m_pLayers->addObject(layer);
        m_nParentElement = TMXPropertyLayer;
    } else if (element == "objectgroup") {
        CCRefPtr<CCTMXObjectGroup> group;
        group.adopt(new CCTMXObjectGroup());
        group->setGroupName(get(a, "name").c_str());
        // The group offset is converted from tiles to points with the map's tile size, so it
        // depends on the map element having been read first: x 2 with tile width 32 gives 64.
        group->setPositionOffset(
            CCPoint(toFloat(get(a, "x")) * m_tTileSize.width, toFloat(get(a, "y")) * m_tTileSize.height));
        m_pObjectGroups->addObject(group);
        m_nParentElement = TMXPropertyObjectGroup;
    } else if (element == "image") {
        auto* tileset = lastOf<CCTMXTilesetInfo>(m_pTilesets);
        if (!tileset) {
            CCLog("TMX: an image element outside any tileset; ignored");
            return;
        }
        tileset->m_sSourceImage = pathFromMap(get(a, "source"), false);
    } else if (element == "data") {
        // Nothing is collected here, so chunk text never reaches endLayerData.
        if (m_bInfinite) {
            // The chunks' text would be taken for the whole layer's data.
        } else if (get(a, "encoding") == "base64") {
            // The attribute bits and the character flag set here are what endElement and
            // endLayerData rely on to decode the collected text.
            m_nLayerAttribs |= TMXLayerAttribBase64;
            m_bStoringCharacters = true;
            const std::string& compression = get(a, "compression");
            if (compression == "gzip")
                m_nLayerAttribs |= TMXLayerAttribGzip;
            else if (compression == "zlib")
                m_nLayerAttribs |= TMXLayerAttribZlib;
        } else {
            // The layer keeps null tiles; only a log line records the reason.
            auto* layer = lastOf<CCTMXLayerInfo>(m_pLayers);
            CCLog("TMX: layer \"%s\": data encoding \"%s\" is not read (base64 only); the layer has no tiles",
                  layer ? layer->m_sName.c_str() : "", get(a, "encoding").c_str());
        }
    } else if (element == "object") {
        auto* group = lastOf<CCTMXObjectGroup>(m_pObjectGroups);
        if (!group) {
            CCLog("TMX: an object element outside any object group; ignored");
            return;
        }
        const CCPoint offset = group->getPositionOffset();
        CCRefPtr<CCDictionary> object;
        object.adopt(new CCDictionary());
        // Every attribute is stored as a string, absent ones as "".
        for (const char* key : {"name", "type", "width", "height", "gid"})
            object->setObject(CCString::create(get(a, key)), std::string(key));
        // x gets the group offset: x "10" with an offset of 64 gives "74".
        const long long x = toInt(get(a, "x")) + wholeOf(offset.x);
        object->setObject(CCString::createWithFormat("%lld", x), std::string("x"));
        // Documents count y down from the top; the engine counts up, to the object's lower edge.
        const long long y = wholeOf(m_tMapSize.height * m_tTileSize.height) -
                            (toInt(get(a, "y")) + wholeOf(offset.y)) - toInt(get(a, "height"));
        object->setObject(CCString::createWithFormat("%lld", y), std::string("y"));
        group->getObjects()->addObject(object);
        m_nParentElement = TMXPropertyObject;
    } else if (element == "property") {
        const std::string& name = get(a, "name");
        CCString* value = CCString::create(get(a, "value"));
        CCDictionary* target = nullptr;
        // The enclosing element recorded in m_nParentElement picks the dictionary; when none is
        // found, the property is dropped.
        switch (m_nParentElement) {
        case TMXPropertyMap:
            target = m_pProperties;
            break;
        case TMXPropertyLayer:
            if (auto* layer = lastOf<CCTMXLayerInfo>(m_pLayers))
                target = layer->getProperties();
            break;
        case TMXPropertyObjectGroup:
            if (auto* group = lastOf<CCTMXObjectGroup>(m_pObjectGroups))
                target = group->getProperties();
            break;
        case TMXPropertyObject:
            if (auto* group = lastOf<CCTMXObjectGroup>(m_pObjectGroups))
                target = lastOf<CCDictionary>(group->getObjects());
            break;
        case TMXPropertyTile:
            // The dictionary was created when the tile element started, keyed by its GID.
            target = dynamic_cast<CCDictionary*>(
                m_pTileProperties->objectForKey(static_cast<intptr_t>(m_uParentGID)));
            break;
        default:
            break;
        }
        if (target)
            target->setObject(value, name);
    } else if (element == "polygon") {
        // The points go onto the last object of the last group.
        auto* group = lastOf<CCTMXObjectGroup>(m_pObjectGroups);
        CCDictionary* object = group ? lastOf<CCDictionary>(group->getObjects()) : nullptr;
        if (!object) {
            CCLog("TMX: a polygon element outside any object; ignored");
            return;
        }
        const CCPoint offset = group->getPositionOffset();
        CCArray* points = CCArray::create();
        const std::string& text = get(a, "points");
        // Splits "x,y x,y" on spaces; empty pieces from repeated spaces are skipped. With the
        // group offset (64, 0), "0,0 32,-16" gives points (64, 0) and (96, -16).
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string pair = text.substr(start, end - start);
            // Past the last piece start becomes size + 1, which ends the loop.
            start = end + 1;
            if (pair.empty())
                continue;
            auto* point = CCDictionary::create();
            const size_t comma = pair.find(',');
            point->setObject(
                CCString::createWithFormat("%lld", toInt(pair.substr(0, comma)) + wholeOf(offset.x)),
                std::string("x"));
            // A piece without a comma gets only an x.
            if (comma != std::string::npos) {
                // Anything after a second comma is ignored.
                const size_t next = pair.find(',', comma + 1);
                point->setObject(
                    CCString::createWithFormat("%lld", toInt(pair.substr(comma + 1, next - comma - 1)) +
                                                           wholeOf(offset.y)),
                    std::string("y"));
            }
            points->addObject(point);
        }
        object->setObject(points, std::string("points"));
    }
    // "polyline" and every other element: nothing to read.
}

void CCTMXMapInfo::endElement(void*, const char* elementName) {
    if (!elementName)
        return;
    const std::string element = elementName;
    // Only base64 data, which set the flag at its start, is decoded here; other encodings leave
    // nothing to do.
    if (element == "data" && (m_nLayerAttribs & TMXLayerAttribBase64)) {
        endLayerData();
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
        m_nParentElement = TMXPropertyNone;
    }
}

void CCTMXMapInfo::endLayerData() {
    // Collection stops before any early return, so text after the data element is not appended.
    m_bStoringCharacters = false;
    auto* layer = lastOf<CCTMXLayerInfo>(m_pLayers);
    if (!layer) {
        CCLog("TMX: a data element outside any layer; ignored");
        m_sCurrentString.clear();
        return;
    }
    // The size must be whole, at least 1 in each direction and at most 16M cells; a NaN fails the
    // first test. The product is checked before it is used for memory.
    const double width = layer->m_tLayerSize.width;
    const double height = layer->m_tLayerSize.height;
    if (!(width >= 1.0) || !(height >= 1.0) || width * height > kMaxLayerCells ||
        width != static_cast<double>(static_cast<long long>(width)) ||
        height != static_cast<double>(static_cast<long long>(height))) {
        CCLog("TMX: layer \"%s\" has a size of %g x %g tiles; its data is not read", layer->m_sName.c_str(),
              width, height);
        m_sCurrentString.clear();
        return;
    }
    // Four bytes per GID; the 16M-cell limit keeps this within unsigned range.
    const unsigned int expected = static_cast<unsigned int>(width * height * 4.0);

    unsigned char* decodedBytes = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(m_sCurrentString.data()),
                                           static_cast<unsigned int>(m_sCurrentString.size()), &decodedBytes);
    // decoded holds the base64 output and frees it on every return path.
    ccMallocBuffer decoded(decodedBytes);
    if (!decoded || decodedLength <= 0) {
        CCLog("TMX: layer \"%s\": the base64 data decodes to nothing", layer->m_sName.c_str());
        return;
    }
    const unsigned char* bytes = decoded.get();
    unsigned int length = static_cast<unsigned int>(decodedLength);
    std::unique_ptr<unsigned char[]> inflated;
    if (m_nLayerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) {
        unsigned char* out = nullptr;
        // The expected byte count is passed as a hint for the inflated size; the base64 bytes are
        // released once inflation is done.
        const int outLength = ZipUtils::ccInflateMemoryWithHint(decoded.get(), length, &out, expected);
        inflated.reset(out);
        decoded.reset();
        if (!inflated || outLength <= 0) {
            CCLog("TMX: layer \"%s\": the compressed data does not inflate", layer->m_sName.c_str());
            return;
        }
        bytes = inflated.get();
        length = static_cast<unsigned int>(outLength);
    }
    // The data must give exactly one GID per cell; any other byte count leaves the layer without
    // tiles.
    if (length != expected) {
        CCLog("TMX: layer \"%s\": %u bytes of data for %g x %g tiles (%u bytes); the layer has no tiles",
              layer->m_sName.c_str(), length, width, height, expected);
    } else {
        // Not zero-filled: every GID is written below.
        layer->m_pTiles.reset(new unsigned int[expected / 4]);
        // Little-endian on disk, whatever the machine.
        for (unsigned int i = 0; i < expected / 4; ++i)
            layer->m_pTiles[i] = static_cast<unsigned int>(bytes[4 * i]) |
                                 static_cast<unsigned int>(bytes[4 * i + 1]) << 8 |
                                 static_cast<unsigned int>(bytes[4 * i + 2]) << 16 |
                                 static_cast<unsigned int>(bytes[4 * i + 3]) << 24;
        // Marks the fresh array as the record's own, so its destructor frees it.
        layer->m_bOwnTiles = true;
    }
    // Clearing the text here keeps the next layer's data from being appended to this one's.
    m_sCurrentString.clear();
}

// SAX may deliver one element's text in several pieces, so they are appended until endLayerData
// reads and clears them.
void CCTMXMapInfo::textHandler(void*, const char* text, int len) {
    if (m_bStoringCharacters && text && len > 0)
        m_sCurrentString.append(text, static_cast<size_t>(len));
}

}  // namespace tessera
