#pragma once

#include <vector>

#include "engine/CCNodeRGBA.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/ccTypes.h"

namespace tessera {

class CCSprite;

enum CCProgressTimerType {
    kCCProgressTimerTypeRadial = 0,
    kCCProgressTimerTypeBar = 1,
};

// Shows part of a sprite by a percentage: a sector sweeping clockwise from twelve o'clock around the midpoint
// (radial; counter-clockwise when reversed) or a band growing from the midpoint along the axes the bar change
// rate selects (bar). It draws its own vertices cut from the sprite's quad, with the sprite's texture, blend
// function and colour at the last rebuild; the timer's own colour and opacity do not reach the drawing. Main
// thread only.
class CCProgressTimer : public CCNodeRGBA {
public:
    CCProgressTimer();
    ~CCProgressTimer() override;

    // Autoreleased.
    static CCProgressTimer* create(CCSprite* sp);
    bool initWithSprite(CCSprite* sp);

    CCProgressTimerType getType() { return m_eType; }
    // Drops the geometry; the next percentage change rebuilds it.
    void setType(CCProgressTimerType type);
    float getPercentage() { return m_fPercentage; }
    // Stored clamped to 0..100; rebuilds when the value differs from the stored one.
    void setPercentage(float percentage);
    CCSprite* getSprite() { return m_pSprite; }
    // Retains the new sprite, takes its content size and drops the geometry. Null leaves a timer that draws
    // nothing, with content size (0, 0). A sprite that draws or keeps the timer is refused with a log line.
    void setSprite(CCSprite* sprite);
    // The sprite, drawn through the timer's own geometry.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;
    // Drops the geometry.
    void setReverseProgress(bool reverse);
    bool isReverseDirection() { return m_bReverseDirection; }
    // Stores the flag only.
    // Stores the flag; a change also drops the built geometry, whose vertex layout belongs to one direction
    // (the timer draws nothing until the percentage changes again).
    void setReverseDirection(bool value);

    // Unit square of the sprite, (0, 0) bottom-left; clamped into it.
    virtual CCPoint getMidpoint();
    virtual void setMidpoint(CCPoint point);
    // How much each axis of the bar follows the percentage.
    virtual CCPoint getBarChangeRate() { return m_tBarChangeRate; }
    virtual void setBarChangeRate(CCPoint rate) { m_tBarChangeRate = rate; }

    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void draw() override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

    // The vertices of the last rebuild (null when dropped).
    int getVertexDataCount() const { return static_cast<int>(m_vertexData.size()); }
    const ccV2F_C4B_T2F* getVertexData() const {
        return m_vertexData.empty() ? nullptr : m_vertexData.data();
    }

protected:
    ccTex2F textureCoordFromAlphaPoint(CCPoint alpha);
    ccVertex2F vertexFromAlphaPoint(CCPoint alpha);
    void updateProgress();
    void updateBar();
    void updateRadial();
    void updateColor();
    CCPoint boundaryTexCoord(char index);
    void freeVertexData();

    CCProgressTimerType m_eType;
    float m_fPercentage;
    CCRefPtr<CCSprite> m_pSprite;
    // Empty when dropped; its size is the vertex count drawn.
    std::vector<ccV2F_C4B_T2F> m_vertexData;
    CCPoint m_tMidpoint;
    CCPoint m_tBarChangeRate;
    bool m_bReverseDirection;
};

}  // namespace tessera
