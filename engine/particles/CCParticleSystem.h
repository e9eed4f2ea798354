#pragma once

#include <memory>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "engine/CCNode.h"
#include "engine/base/ccTypes.h"
#include "engine/particles/CCParticleBatchNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureProtocol.h"

namespace tessera {

class CCDictionary;

enum {
    kCCParticleDurationInfinity = -1,
    kCCParticleStartSizeEqualToEndSize = -1,
    kCCParticleStartRadiusEqualToEndRadius = -1,
    kParticleStartSizeEqualToEndSize = kCCParticleStartSizeEqualToEndSize,
    kParticleDurationInfinity = kCCParticleDurationInfinity,
};

enum {
    kCCParticleModeGravity = 0,
    kCCParticleModeRadius = 1,
};

enum tCCPositionType {
    kCCPositionTypeFree = 0,
    kCCPositionTypeRelative = 1,
    kCCPositionTypeGrouped = 2,
};
constexpr tCCPositionType kPositionTypeFree = kCCPositionTypeFree;
constexpr tCCPositionType kPositionTypeGrouped = kCCPositionTypeGrouped;

// One particle: a plain record kept packed in the system's array.
struct tCCParticle {
    CCPoint pos;
    CCPoint startPos;
    ccColor4F color;
    ccColor4F deltaColor;
    float size;
    float deltaSize;
    float rotation;
    float deltaRotation;
    float timeToLive;
    unsigned int atlasIndex;
    struct {
        CCPoint dir;
        float radialAccel;
        float tangentialAccel;
    } modeA;
    struct {
        float angle;
        float angularVelocity;
        float radius;
        float deltaRadius;
    } modeB;
};

// An emitter that moves, colours, sizes and retires up to totalParticles particles in gravity or radius mode.
// It computes only: CCParticleSystemQuad draws, and a batch node draws the systems it holds.
class CCParticleSystem : public CCNode, public CCTextureProtocol {
public:
    // The most particles one system holds: a quad system addresses its quads with 16-bit indices.
    static constexpr unsigned int kMaxParticles = 16384;

    CCParticleSystem();
    ~CCParticleSystem() override;

    // A system from a particle plist; null (with a log line) when the file cannot be read or is refused.
    static CCParticleSystem* create(const char* plistFile);

    bool init() override;
    // On a live system the particles are rebuilt (the live ones are dropped). A texture that cannot be loaded
    // is not an error: the system is valid and draws nothing until it is given one.
    // dirname is prefixed to the texture file name the dictionary gives (see the path rules in the .cpp).
    bool initWithFile(const char* plistFile);
    bool initWithDictionary(CCDictionary* dictionary, const char* dirname);

    bool addParticle();
    void initParticle(tCCParticle* particle);
    void stopSystem();
    void resetSystem();
    bool isFull();

    void update(float dt) override;
    virtual void updateWithNoTime();
    virtual void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition);
    virtual void postStep();

    virtual CCParticleBatchNode* getBatchNode() { return m_pBatchNode; }
    // Null, or the batch node that holds this system as its child (which sets it when adding the system);
    // any other batch node is refused with a log line.
    virtual void setBatchNode(CCParticleBatchNode* batchNode);
    virtual unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    virtual void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }
    virtual unsigned int getParticleCount() { return m_uParticleCount; }
    virtual float getDuration() { return m_fDuration; }
    virtual void setDuration(float v) { m_fDuration = v; }
    virtual const CCPoint& getSourcePosition() { return m_tSourcePosition; }
    virtual void setSourcePosition(const CCPoint& v) { m_tSourcePosition = v; }
    virtual const CCPoint& getPosVar() { return m_tPosVar; }
    virtual void setPosVar(const CCPoint& v) { m_tPosVar = v; }
    virtual float getLife() { return m_fLife; }
    virtual void setLife(float v) { m_fLife = v; }
    virtual float getLifeVar() { return m_fLifeVar; }
    virtual void setLifeVar(float v) { m_fLifeVar = v; }
    virtual float getAngle() { return m_fAngle; }
    virtual void setAngle(float v) { m_fAngle = v; }
    virtual float getAngleVar() { return m_fAngleVar; }
    virtual void setAngleVar(float v) { m_fAngleVar = v; }
    virtual const CCPoint& getGravity() { return modeA.gravity; }
    virtual void setGravity(const CCPoint& v) { modeA.gravity = v; }
    virtual float getSpeed() { return modeA.speed; }
    virtual void setSpeed(float v) { modeA.speed = v; }
    virtual float getSpeedVar() { return modeA.speedVar; }
    virtual void setSpeedVar(float v) { modeA.speedVar = v; }
    virtual float getTangentialAccel() { return modeA.tangentialAccel; }
    virtual void setTangentialAccel(float v) { modeA.tangentialAccel = v; }
    virtual float getTangentialAccelVar() { return modeA.tangentialAccelVar; }
    virtual void setTangentialAccelVar(float v) { modeA.tangentialAccelVar = v; }
    virtual float getRadialAccel() { return modeA.radialAccel; }
    virtual void setRadialAccel(float v) { modeA.radialAccel = v; }
    virtual float getRadialAccelVar() { return modeA.radialAccelVar; }
    virtual void setRadialAccelVar(float v) { modeA.radialAccelVar = v; }
    virtual bool getRotationIsDir() { return modeA.rotationIsDir; }
    virtual void setRotationIsDir(bool v) { modeA.rotationIsDir = v; }
    virtual float getStartRadius() { return modeB.startRadius; }
    virtual void setStartRadius(float v) { modeB.startRadius = v; }
    virtual float getStartRadiusVar() { return modeB.startRadiusVar; }
    virtual void setStartRadiusVar(float v) { modeB.startRadiusVar = v; }
    virtual float getEndRadius() { return modeB.endRadius; }
    virtual void setEndRadius(float v) { modeB.endRadius = v; }
    virtual float getEndRadiusVar() { return modeB.endRadiusVar; }
    virtual void setEndRadiusVar(float v) { modeB.endRadiusVar = v; }
    virtual float getRotatePerSecond() { return modeB.rotatePerSecond; }
    virtual void setRotatePerSecond(float v) { modeB.rotatePerSecond = v; }
    virtual float getRotatePerSecondVar() { return modeB.rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float v) { modeB.rotatePerSecondVar = v; }
    virtual bool isActive() { return m_bIsActive; }
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool additive);
    virtual float getStartSize() { return m_fStartSize; }
    virtual void setStartSize(float v) { m_fStartSize = v; }
    virtual float getStartSizeVar() { return m_fStartSizeVar; }
    virtual void setStartSizeVar(float v) { m_fStartSizeVar = v; }
    virtual float getEndSize() { return m_fEndSize; }
    virtual void setEndSize(float v) { m_fEndSize = v; }
    virtual float getEndSizeVar() { return m_fEndSizeVar; }
    virtual void setEndSizeVar(float v) { m_fEndSizeVar = v; }
    virtual const ccColor4F& getStartColor() { return m_tStartColor; }
    virtual void setStartColor(const ccColor4F& v) { m_tStartColor = v; }
    virtual const ccColor4F& getStartColorVar() { return m_tStartColorVar; }
    virtual void setStartColorVar(const ccColor4F& v) { m_tStartColorVar = v; }
    virtual const ccColor4F& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const ccColor4F& v) { m_tEndColor = v; }
    virtual const ccColor4F& getEndColorVar() { return m_tEndColorVar; }
    virtual void setEndColorVar(const ccColor4F& v) { m_tEndColorVar = v; }
    virtual float getStartSpin() { return m_fStartSpin; }
    virtual void setStartSpin(float v) { m_fStartSpin = v; }
    virtual float getStartSpinVar() { return m_fStartSpinVar; }
    virtual void setStartSpinVar(float v) { m_fStartSpinVar = v; }
    virtual float getEndSpin() { return m_fEndSpin; }
    virtual void setEndSpin(float v) { m_fEndSpin = v; }
    virtual float getEndSpinVar() { return m_fEndSpinVar; }
    virtual void setEndSpinVar(float v) { m_fEndSpinVar = v; }
    virtual float getEmissionRate() { return m_fEmissionRate; }
    virtual void setEmissionRate(float v) { m_fEmissionRate = v; }
    virtual unsigned int getTotalParticles() { return m_uTotalParticles; }
    // At most as many as there are records (getAllocatedParticles); more is refused with a log line.
    virtual void setTotalParticles(unsigned int v);
    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override;
    virtual bool isOpacityModifyRGB() { return m_bOpacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool v) { m_bOpacityModifyRGB = v; }
    virtual tCCPositionType getPositionType() { return m_ePositionType; }
    virtual void setPositionType(tCCPositionType v) { m_ePositionType = v; }
    virtual bool isAutoRemoveOnFinish() { return m_bIsAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool v) { m_bIsAutoRemoveOnFinish = v; }
    virtual int getEmitterMode() { return m_nEmitterMode; }
    virtual void setEmitterMode(int mode) { m_nEmitterMode = mode; }
    // Refuses (false, one log line) 0 and more than kMaxParticles, so no caller gets an empty or unindexable
    // system. On a live system it rebuilds every count and index (the live particles are dropped); a batched
    // system keeps its size, its range of the batch node's atlas: another size is refused.
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);
    virtual void updateBlendFunc();

    // The live particles, packed at the front; for tests and the batch node.
    tCCParticle* getParticles() { return m_pParticles.empty() ? nullptr : m_pParticles.data(); }
    unsigned int getAllocatedParticles() const { return static_cast<unsigned int>(m_pParticles.size()); }
    unsigned int getParticleIdx() const { return m_uParticleIdx; }
    float getElapsed() const { return m_fElapsed; }

protected:
    float m_fElapsed;
    struct {
        CCPoint gravity;
        float speed, speedVar;
        float tangentialAccel, tangentialAccelVar;
        float radialAccel, radialAccelVar;
        bool rotationIsDir;
    } modeA;
    struct {
        float startRadius, startRadiusVar;
        float endRadius, endRadiusVar;
        float rotatePerSecond, rotatePerSecondVar;
    } modeB;
    // Its size is the capacity: totalParticles and the live count, which index it, never pass it.
    std::vector<tCCParticle> m_pParticles;
    float m_fEmitCounter;
    unsigned int m_uParticleIdx;
    // Not held: the batch node holds this system as its child, and clears it when letting the system go.
    CCWeakPtr<CCParticleBatchNode> m_pBatchNode;
    unsigned int m_uAtlasIndex;
    bool m_bIsActive;
    unsigned int m_uParticleCount;
    float m_fDuration;
    CCPoint m_tSourcePosition;
    CCPoint m_tPosVar;
    float m_fLife, m_fLifeVar;
    float m_fAngle, m_fAngleVar;
    float m_fStartSize, m_fStartSizeVar, m_fEndSize, m_fEndSizeVar;
    ccColor4F m_tStartColor, m_tStartColorVar, m_tEndColor, m_tEndColorVar;
    float m_fStartSpin, m_fStartSpinVar, m_fEndSpin, m_fEndSpinVar;
    float m_fEmissionRate;
    unsigned int m_uTotalParticles;
    CCRefPtr<CCTexture2D> m_pTexture;
    ccBlendFunc m_tBlendFunc;
    bool m_bOpacityModifyRGB;
    tCCPositionType m_ePositionType;
    bool m_bIsAutoRemoveOnFinish;
    int m_nEmitterMode;

    // Zeroed records, or none when they cannot be allocated.
    static std::vector<tCCParticle> allocateParticles(unsigned int count);
    // Hides the atlas quads of the live particles of a batched system (before they are dropped).
    void disableLiveParticlesInBatch();

private:
    bool loadTextureFromDictionary(CCDictionary* dictionary, const char* dirname);
};

}  // namespace tessera
