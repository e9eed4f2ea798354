#pragma once

#include <string>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCDictionary;

// The engine's version text, "2.1.5".
const char* tesseraVersion();

// Process-wide store of engine settings and GL driver facts: a text-keyed dictionary with three build
// facts from init and the driver's facts from gatherGPUInfo (run when the director gets its GL view).
// The driver fields read false or 0 until then. Main thread only.
class CCConfiguration : public CCObject {
public:
    static CCConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    ~CCConfiguration() override;

    bool init();
    // Needs a current GL context.
    void gatherGPUInfo();

    // Substring search in the driver's extension list; false before gatherGPUInfo.
    bool checkForGLExtension(const std::string& searchName) const;

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    // The window is snapshotted whole into one texture (progress transitions, grids), 4 bytes a pixel: a
    // window in pixels wider or taller than the driver's largest texture, or of more than 64 M pixels, would
    // cost gigabytes a frame. True, with a log line naming the setter, for such a size (NaN included); before
    // gatherGPUInfo only the pixel count bounds it.
    bool refusesWindowInPixels(const char* setter, double width, double height) const;
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }

    // The text of a CCString value, else the default (also for an absent key). The text lives as long
    // as the value stays in the dictionary.
    const char* getCString(const char* key, const char* defaultValue = nullptr) const;
    // A CCBool's value, else a CCString's boolValue, else the default.
    bool getBool(const char* key, bool defaultValue = false) const;
    // A CCDouble's value, else a CCInteger's, else a CCString's doubleValue, else the default.
    double getNumber(const char* key, double defaultValue = 0.0) const;
    CCObject* getObject(const char* key) const;
    // Stores (retains) the value under the key; null removes the key.
    void setObject(const char* key, CCObject* value);

private:
    CCConfiguration() = default;

    int m_nMaxTextureSize = 0;
    bool m_bSupportsPVRTC = false;
    bool m_bSupportsNPOT = false;
    bool m_bSupportsBGRA8888 = false;
    bool m_bSupportsDiscardFramebuffer = false;
    bool m_bSupportsShareableVAO = false;
    int m_nMaxSamplesAllowed = 0;
    int m_nMaxTextureUnits = 0;
    // The driver's text; not owned.
    const char* m_pGlExtensions = nullptr;
    CCRefPtr<CCDictionary> m_pValueDict;
};

}  // namespace tessera
