#pragma once

#include "engine/CCLayerColor.h"

namespace tessera {

// A colour layer whose corners interpolate from the start colour (the layer's own colour) to the end colour
// along a direction vector. With the default vector (0, -1) the start colour is at the top.
class CCLayerGradient : public CCLayerColor {
public:
    CCLayerGradient() = default;

    // Autoreleased; null when init fails.
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end);
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);
    static CCLayerGradient* create();

    // Opaque black to opaque black.
    bool init() override;
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end);
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);
    using CCLayerColor::initWithColor;

    virtual const ccColor3B& getStartColor() { return m_realColor; }
    virtual void setStartColor(const ccColor3B& color) { setColor(color); }
    virtual const ccColor3B& getEndColor() { return m_endColor; }
    virtual void setEndColor(const ccColor3B& color);
    virtual unsigned char getStartOpacity() { return m_cStartOpacity; }
    virtual void setStartOpacity(unsigned char opacity);
    virtual unsigned char getEndOpacity() { return m_cEndOpacity; }
    virtual void setEndOpacity(unsigned char opacity);
    virtual const CCPoint& getVector() { return m_AlongVector; }
    virtual void setVector(const CCPoint& vector);
    // When on, the vector is stretched so that it reaches a corner of the square: the start and end colours
    // then appear exactly at the corners.
    virtual void setCompressedInterpolation(bool compress);
    virtual bool isCompressedInterpolation() { return m_bCompressedInterpolation; }

protected:
    void updateColor() override;

    ccColor3B m_endColor{0, 0, 0};
    unsigned char m_cStartOpacity = 0;
    unsigned char m_cEndOpacity = 0;
    CCPoint m_AlongVector;
    bool m_bCompressedInterpolation = false;
};

}  // namespace tessera
