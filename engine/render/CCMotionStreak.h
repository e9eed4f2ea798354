#pragma once

#include <memory>

#include "engine/CCNodeRGBA.h"
#include "engine/base/CCRefPtr.h"
#include "engine/render/CCTextureProtocol.h"

namespace tessera {

class CCTexture2D;

// A fading ribbon that follows a point: each update samples the trail position, keeps the samples of the last
// fade seconds, and draws them as a textured strip stroke points wide whose alpha follows each sample's
// remaining life. The node itself stays at its origin: setting its position moves the trail, so the ribbon is
// drawn in the parent's space. Main thread only.
class CCMotionStreak : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCMotionStreak();
    ~CCMotionStreak() override;

    // Autoreleased; null when fade is not a positive number of seconds (the arrays are sized from it). The
    // image comes from the texture cache; a streak without a texture draws nothing.
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  const char* imagePath);
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  CCTexture2D* texture);
    // minSeg -1 means stroke / 5. False (with a log line) for a fade that is not positive or is absurdly
    // long.
    bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, const char* imagePath);
    bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, CCTexture2D* texture);

    // Recolours the existing samples (alpha kept) and sets the node colour new samples take.
    void tintWithColor(ccColor3B colors);
    // Drops every sample.
    void reset();

    // Moves the trail; the node's own position stays (0, 0).
    void setPosition(const CCPoint& position) override;
    using CCNodeRGBA::setPosition;
    void update(float delta) override;
    void draw() override;

    // The trail's alpha comes only from the samples: these do nothing, getOpacity is 0.
    unsigned char getOpacity() override;
    void setOpacity(unsigned char opacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

    CCTexture2D* getTexture() override;
    // Retains the new texture, releases the old one.
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override;
    ccBlendFunc getBlendFunc() override;

    bool isFastMode() const { return m_bFastMode; }
    void setFastMode(bool fastMode) { m_bFastMode = fastMode; }
    bool isStartingPositionInitialized() const { return m_bStartingPositionInitialized; }
    void setStartingPositionInitialized(bool value) { m_bStartingPositionInitialized = value; }

    // Read access for inspection: samples alive, their positions and life, and the strip.
    unsigned int getNumberOfPoints() const { return m_uNuPoints; }
    unsigned int getMaxPoints() const { return m_samples.capacity; }
    float getMinSegSquared() const { return m_fMinSeg; }
    const CCPoint* getPointVertexes() const { return m_samples.positions.get(); }
    const float* getPointState() const { return m_samples.state.get(); }
    const ccVertex2F* getVertices() const { return m_samples.vertices.get(); }
    const unsigned char* getColorPointer() const { return m_samples.colors.get(); }
    const ccTex2F* getTexCoords() const { return m_samples.texCoords.get(); }

protected:
    bool m_bFastMode;
    bool m_bStartingPositionInitialized;

private:
    // The samples and the strip drawn from them, made together for `capacity` samples and replaced whole.
    struct Samples {
        std::unique_ptr<float[]> state;  // remaining life, 1 down to 0
        std::unique_ptr<CCPoint[]> positions;
        std::unique_ptr<ccVertex2F[]> vertices;   // two a sample
        std::unique_ptr<ccTex2F[]> texCoords;     // two a sample
        std::unique_ptr<unsigned char[]> colors;  // two RGBA colours a sample
        unsigned int capacity = 0;

        // Zeroed arrays for `count` samples; false (and nothing changed) when memory runs out.
        bool allocate(unsigned int count);
    };

    CCRefPtr<CCTexture2D> m_pTexture;
    ccBlendFunc m_tBlendFunc;
    CCPoint m_tPositionR;
    float m_fStroke;
    float m_fFadeDelta;
    float m_fMinSeg;
    unsigned int m_uNuPoints;
    unsigned int m_uPreviousNuPoints;
    Samples m_samples;
};

}  // namespace tessera
