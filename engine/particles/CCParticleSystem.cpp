/*
 * Runs a CPU particle emitter. It is configured from a plist dictionary or directly, spawns
 * particles into a fixed pool at a steady rate, and steps each one on every scheduled tick,
 * handing the results to per-particle quad and post-step hooks. initWithTotalParticles allocates
 * the pool, resets the shared settings and schedules update, so parameters must be applied after
 * it. Live particles always sit at the front of m_pParticles, in [0, m_uParticleCount), and a
 * dying one is replaced by the last live one. Inside a CCParticleBatchNode, each record also owns
 * one quad of the batch atlas range that starts at m_uAtlasIndex.
 */
#include "engine/particles/CCParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/base/CCString.h"
#include "engine/base/ZipUtils.h"
#include "engine/base/base64.h"
#include "engine/base/ccMallocBuffer.h"
#include "engine/particles/CCParticleBatchNode.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"

namespace tessera {

namespace {

constexpr float kDegreesToRadians = 0.01745329238f;

// A fresh number in [-1, 1] from the C library's generator, so a seeded run repeats exactly.
float randomMinus1To1() { return 2.0f * (static_cast<float>(std::rand()) * (1.0f / 2147483648.0f)) - 1.0f; }

// True when the bytes start like a gzip or zlib stream. For example, the zlib header 0x78 0x9c
// passes: the low nibble of 0x78 is 8, and 0x789c is 30876 = 31 × 996. Fewer than two bytes never
// count as compressed.
bool isCompressedStream(const unsigned char* data, int length) {
    if (length < 2)
        return false;
    if (data[0] == 0x1f && data[1] == 0x8b)
        return true;  // gzip
    // zlib: deflate method and a header checksum that divides by 31.
    return (data[0] & 0x0f) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
}

}  // namespace

// Starts with no records and a zero total. The blend pair is the same default that
// initWithTotalParticles restores and that updateBlendFunc treats specially.
CCParticleSystem::CCParticleSystem()
    : m_fElapsed(0), modeA{CCPoint(0, 0), 0, 0, 0, 0, 0, 0, false}, modeB{0, 0, 0, 0, 0, 0},
      m_fEmitCounter(0), m_uParticleIdx(0), m_uAtlasIndex(0), m_bIsActive(true), m_uParticleCount(0),
      m_fDuration(0), m_tSourcePosition(0, 0), m_tPosVar(0, 0), m_fLife(0), m_fLifeVar(0), m_fAngle(0),
      m_fAngleVar(0), m_fStartSize(0), m_fStartSizeVar(0), m_fEndSize(0),
      m_fEndSizeVar(0), m_tStartColor{0, 0, 0, 0}, m_tStartColorVar{0, 0, 0, 0}, m_tEndColor{0, 0, 0, 0},
      m_tEndColorVar{0, 0, 0, 0}, m_fStartSpin(0), m_fStartSpinVar(0), m_fEndSpin(0), m_fEndSpinVar(0),
      m_fEmissionRate(0), m_uTotalParticles(0), m_tBlendFunc{1, 771}, m_bOpacityModifyRGB(false),
      m_ePositionType(kCCPositionTypeFree), m_bIsAutoRemoveOnFinish(false),
      m_nEmitterMode(kCCParticleModeGravity) {}

CCParticleSystem::~CCParticleSystem() = default;

CCParticleSystem* CCParticleSystem::create(const char* plistFile) {
    // An init that failed after its particles were set up has scheduled the system, and the scheduler holds
    // it: unscheduled and then released, it goes when the scheduler lets go (at once, or at the end of the
    // tick a script made it in).
    return ccCreate<CCParticleSystem>([plistFile](CCParticleSystem* system) {
        if (system->initWithFile(plistFile))
            return true;
        system->unscheduleUpdate();
        return false;
    });
}

// The default pool size of a bare system.
bool CCParticleSystem::init() { return initWithTotalParticles(150); }

bool CCParticleSystem::initWithFile(const char* plistFile) {
    if (!plistFile || !*plistFile) {
        CCLog("Particle system: no particle file named");
        return false;
    }
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    CCRefPtr<CCDictionary> dictionary;
    dictionary.adopt(CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str()));
    if (!dictionary) {
        CCLog("Particle system: %s cannot be read as a dictionary", plistFile);
        return false;
    }
    // The texture is looked for beside the plist as the caller named it, not beside its resolved path.
    std::string name(plistFile);
    size_t slash = name.rfind('/');
    // "effects/fire.plist" gives "effects/", while "fire.plist" gives an empty folder, which
    // loadTextureFromDictionary still treats as a folder to put in front of the texture name.
    std::string dirname = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    bool ok = initWithDictionary(dictionary, dirname.c_str());
    if (!ok)
        CCLog("Particle system: %s refused", plistFile);
    return ok;
}

bool CCParticleSystem::initWithDictionary(CCDictionary* dictionary, const char* dirname) {
    if (!dictionary)
        return false;
    auto f = [dictionary](const char* key) { return dictionary->valueForKey(key)->floatValue(); };
    auto i = [dictionary](const char* key) { return dictionary->valueForKey(key)->intValue(); };

    // The count is checked here so the error names the dictionary's value; initWithTotalParticles
    // checks the same range again.
    int maxParticles = i("maxParticles");
    if (maxParticles <= 0 || static_cast<unsigned int>(maxParticles) > kMaxParticles) {
        CCLog("Particle system: maxParticles %d is outside 1..%u", maxParticles, kMaxParticles);
        return false;
    }
    // Must run before the reads below. It resets the blend pair, position type and emitter mode to
    // their defaults, which would overwrite values taken from the dictionary.
    if (!initWithTotalParticles(static_cast<unsigned int>(maxParticles)))
        return false;

    m_fAngle = f("angle");
    m_fAngleVar = f("angleVariance");
    m_fDuration = f("duration");
    m_tBlendFunc.src = static_cast<unsigned int>(i("blendFuncSource"));
    m_tBlendFunc.dst = static_cast<unsigned int>(i("blendFuncDestination"));
    m_tStartColor = {f("startColorRed"), f("startColorGreen"), f("startColorBlue"), f("startColorAlpha")};
    m_tStartColorVar = {f("startColorVarianceRed"), f("startColorVarianceGreen"), f("startColorVarianceBlue"),
                        f("startColorVarianceAlpha")};
    m_tEndColor = {f("finishColorRed"), f("finishColorGreen"), f("finishColorBlue"), f("finishColorAlpha")};
    m_tEndColorVar = {f("finishColorVarianceRed"), f("finishColorVarianceGreen"),
                      f("finishColorVarianceBlue"), f("finishColorVarianceAlpha")};
    m_fStartSize = f("startParticleSize");
    m_fStartSizeVar = f("startParticleSizeVariance");
    m_fEndSize = f("finishParticleSize");
    m_fEndSizeVar = f("finishParticleSizeVariance");
    // The dictionary's source position moves the node itself. m_tSourcePosition keeps its value,
    // so particles spawn around the node's origin.
    setPosition(CCPoint(f("sourcePositionx"), f("sourcePositiony")));
    m_tPosVar = CCPoint(f("sourcePositionVariancex"), f("sourcePositionVariancey"));
    m_fStartSpin = f("rotationStart");
    m_fStartSpinVar = f("rotationStartVariance");
    m_fEndSpin = f("rotationEnd");
    m_fEndSpinVar = f("rotationEndVariance");

    // Any value other than the two modes fails the init after the pool was already allocated and
    // the update scheduled.
    m_nEmitterMode = i("emitterType");
    if (m_nEmitterMode == kCCParticleModeGravity) {
        modeA.gravity = CCPoint(f("gravityx"), f("gravityy"));
        modeA.speed = f("speed");
        modeA.speedVar = f("speedVariance");
        modeA.radialAccel = f("radialAcceleration");
        modeA.radialAccelVar = f("radialAccelVariance");
        modeA.tangentialAccel = f("tangentialAcceleration");
        modeA.tangentialAccelVar = f("tangentialAccelVariance");
        modeA.rotationIsDir = dictionary->valueForKey("rotationIsDir")->boolValue();
    } else if (m_nEmitterMode == kCCParticleModeRadius) {
        // A radius-mode particle starts at maxRadius and moves toward minRadius, with no variance
        // on the end radius.
        modeB.startRadius = f("maxRadius");
        modeB.startRadiusVar = f("maxRadiusVariance");
        modeB.endRadius = f("minRadius");
        modeB.endRadiusVar = 0;
        modeB.rotatePerSecond = f("rotatePerSecond");
        modeB.rotatePerSecondVar = f("rotatePerSecondVariance");
    } else {
        CCLog("Particle system: unknown emitterType %d (0 gravity, 1 radius)", m_nEmitterMode);
        return false;
    }

    m_fLife = f("particleLifespan");
    m_fLifeVar = f("particleLifespanVariance");
    // Emits just enough to refill the pool within one average lifetime. For example, 250 particles
    // with a 2-second life give 125 per second.
    m_fEmissionRate = static_cast<float>(m_uTotalParticles) / m_fLife;

    // A batched system draws with its batch node's texture.
    if (m_pBatchNode)
        return true;
    return loadTextureFromDictionary(dictionary, dirname);
}

bool CCParticleSystem::loadTextureFromDictionary(CCDictionary* dictionary, const char* dirname) {
    // Cleared here so that only a premultiplied texture set below can turn it back on, through
    // updateBlendFunc.
    m_bOpacityModifyRGB = false;
    std::string textureName = dictionary->valueForKey("textureFileName")->getCString();
    // A path inside the plist is replaced by the plist's own folder unless it already is that folder.
    size_t slash = textureName.rfind('/');
    // With dirname "effects/", both "art/fire.png" and "fire.png" become "effects/fire.png", and
    // "effects/fire.png" stays as it is. With an empty dirname, "art/fire.png" becomes "fire.png".
    // With a null dirname, the name is used as written.
    if (slash != std::string::npos) {
        std::string textureDir = textureName.substr(0, slash + 1);
        if (dirname && textureDir != dirname)
            textureName = std::string(dirname) + textureName.substr(slash + 1);
    } else if (dirname) {
        textureName = std::string(dirname) + textureName;
    }

    // A bare folder ("dir/" with no file name) names nothing loadable.
    bool namesAFile = !textureName.empty() && textureName.back() != '/';
    if (namesAFile) {
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        // The popup setting is switched off only for this lookup and then restored, so a missing
        // file falls through to the embedded image instead.
        bool popup = files->isPopupNotify();
        files->setPopupNotify(false);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureName.c_str());
        files->setPopupNotify(popup);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }

    // The texture name worked out above is still used as the cache key for an embedded image.
    const CCString* embedded = dictionary->valueForKey("textureImageData");
    unsigned int embeddedLength = embedded->length();
    if (embeddedLength == 0) {
        // Not an error: the system runs and draws nothing until it is given a texture.
        CCLog("Particle system: texture \"%s\" not found and no textureImageData embedded; no texture",
              textureName.c_str());
        return true;
    }
    unsigned char* decodedBytes = nullptr;
    int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(embedded->getCString()),
                                     embeddedLength, &decodedBytes);
    ccMallocBuffer decoded(decodedBytes);
    if (!decoded || decodedLength <= 0) {
        CCLog("Particle system: textureImageData is not Base64");
        return false;
    }
    std::unique_ptr<unsigned char[]> inflated;
    int inflatedLength = 0;
    // Some editors embed the image without compressing it; only a compressed stream is inflated.
    if (isCompressedStream(decoded.get(), decodedLength)) {
        unsigned char* out = nullptr;
        inflatedLength =
            ZipUtils::ccInflateMemory(decoded.get(), static_cast<unsigned int>(decodedLength), &out);
        inflated.reset(out);
        if (!inflated || inflatedLength <= 0) {
            CCLog("Particle system: textureImageData does not inflate (truncated or corrupt)");
            return false;
        }
    }
    // Data that was not compressed goes to the image decoder as it is.
    const unsigned char* imageBytes = inflated ? inflated.get() : decoded.get();
    int imageLength = inflated ? inflatedLength : decodedLength;
    CCRefPtr<CCImage> image;
    image.adopt(new CCImage());
    bool decodedImage = image->initWithImageData(imageBytes, imageLength, CCImage::kFmtUnKnown, 0, 0, 8);
    // Both raw buffers are released once initWithImageData has returned, before the texture is
    // created.
    decoded.reset();
    inflated.reset();
    if (!decodedImage) {
        CCLog("Particle system: textureImageData holds no image that can be decoded");
        return false;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addUIImage(image, textureName.c_str());
    // Drops this function's reference to the image; setTexture keeps the texture.
    image = nullptr;
    if (!texture) {
        CCLog("Particle system: the embedded image cannot become a texture");
        return false;
    }
    setTexture(texture);
    return true;
}

// Returns an empty vector when the allocation throws. initWithTotalParticles reads an empty result
// as failure, which works only because a count of zero is refused before this call.
std::vector<tCCParticle> CCParticleSystem::allocateParticles(unsigned int count) {
    std::vector<tCCParticle> particles;
    try {
        particles.resize(count);
    } catch (const std::bad_alloc&) {
        particles.clear();
    }
    return particles;
}

// Runs while m_pParticles still holds the old records, whose atlasIndex values name the quads to
// switch off. Those indices are relative to this system's range, hence the m_uAtlasIndex offset.
void CCParticleSystem::disableLiveParticlesInBatch() {
    if (!m_pBatchNode)
        return;
    for (unsigned int k = 0; k < m_uParticleCount; ++k)
        m_pBatchNode->disableParticle(m_uAtlasIndex + m_pParticles[k].atlasIndex);
}

bool CCParticleSystem::initWithTotalParticles(unsigned int numberOfParticles) {
    if (numberOfParticles == 0 || numberOfParticles > kMaxParticles) {
        CCLog("Particle system: %u particles is outside 1..%u", numberOfParticles, kMaxParticles);
        return false;
    }
    // The batch node gave this system a range of its atlas of exactly totalParticles quads.
    if (m_pBatchNode && numberOfParticles != m_uTotalParticles) {
        CCLog("Particle system: a system in a batch node keeps its %u particles (%u refused)",
              m_uTotalParticles, numberOfParticles);
        return false;
    }
    // The records are allocated before any member changes, so a failed allocation leaves a running
    // system exactly as it was.
    std::vector<tCCParticle> particles = allocateParticles(numberOfParticles);
    if (particles.empty()) {
        CCLog("Particle system: cannot allocate %u particles", numberOfParticles);
        return false;
    }
    // A live system starts over: every count and index is rebuilt for the new records.
    disableLiveParticlesInBatch();
    m_pParticles = std::move(particles);
    m_uTotalParticles = numberOfParticles;
    m_uParticleCount = 0;
    m_uParticleIdx = 0;
    m_fEmitCounter = 0;
    m_fElapsed = 0;
    // Record k starts out owning quad k of the range, and update swaps these as particles die.
    if (m_pBatchNode)
        for (unsigned int k = 0; k < m_uTotalParticles; ++k)
            m_pParticles[k].atlasIndex = k;
    m_bIsActive = true;
    // Values that a dictionary or preset set earlier are reset here, so callers apply theirs after
    // this returns.
    m_tBlendFunc = {1, 771};
    m_ePositionType = kCCPositionTypeFree;
    m_nEmitterMode = kCCParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    // Every successful call schedules the update, including a re-init of a live system.
    scheduleUpdateWithPriority(1);
    return true;
}

// Live records are packed at the front, so the new particle takes the first free slot.
bool CCParticleSystem::addParticle() {
    if (isFull())
        return false;
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

// Can only shrink the total, or grow it back up to the number of records allocated. Example: with
// 250 records and 180 live, v = 100 sets the total to 100 and cuts the live count to 100, dropping
// the last 80.
void CCParticleSystem::setTotalParticles(unsigned int v) {
    if (v > m_pParticles.size()) {
        CCLog("Particle system: %u particles is more than the %u records it has", v,
              static_cast<unsigned int>(m_pParticles.size()));
        return;
    }
    m_uTotalParticles = v;
    // Live particles past the new size would be stepped past what is emitted and drawn.
    m_uParticleCount = std::min(m_uParticleCount, v);
}

// Equality is enough because addParticle and setTotalParticles keep the live count at or below the
// total.
bool CCParticleSystem::isFull() { return m_uParticleCount == m_uTotalParticles; }

void CCParticleSystem::initParticle(tCCParticle* particle) {
    // Scripts can only pass nil here.
    if (!particle) {
        CCLog("Particle system: initParticle without a particle");
        return;
    }
    // A negative lifespan, produced by a large variance, is clamped to zero.
    particle->timeToLive = std::max(0.0f, m_fLife + m_fLifeVar * randomMinus1To1());
    particle->pos.x = m_tSourcePosition.x + m_tPosVar.x * randomMinus1To1();
    particle->pos.y = m_tSourcePosition.y + m_tPosVar.y * randomMinus1To1();

    auto channel = [](float value, float variance) {
        return clampf(value + variance * randomMinus1To1(), 0, 1);
    };
    ccColor4F start;
    start.r = channel(m_tStartColor.r, m_tStartColorVar.r);
    start.g = channel(m_tStartColor.g, m_tStartColorVar.g);
    start.b = channel(m_tStartColor.b, m_tStartColorVar.b);
    start.a = channel(m_tStartColor.a, m_tStartColorVar.a);
    ccColor4F end;
    end.r = channel(m_tEndColor.r, m_tEndColorVar.r);
    end.g = channel(m_tEndColor.g, m_tEndColorVar.g);
    end.b = channel(m_tEndColor.b, m_tEndColorVar.b);
    end.a = channel(m_tEndColor.a, m_tEndColorVar.a);
    const float life = particle->timeToLive;
    particle->color = start;
    // The rates are per second, chosen so each channel reaches its end value just as the particle
    // dies. For example, alpha going from 1 to 0 over 2 seconds gives −0.5 per second.
    particle->deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                            (end.a - start.a) / life};

    float startSize = std::max(0.0f, m_fStartSize + m_fStartSizeVar * randomMinus1To1());
    particle->size = startSize;
    // An end size equal to kCCParticleStartSizeEqualToEndSize keeps every particle at its start
    // size.
    if (m_fEndSize == kCCParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, m_fEndSize + m_fEndSizeVar * randomMinus1To1());
        particle->deltaSize = (endSize - startSize) / life;
    }

    float startSpin = m_fStartSpin + m_fStartSpinVar * randomMinus1To1();
    float endSpin = m_fEndSpin + m_fEndSpinVar * randomMinus1To1();
    particle->rotation = startSpin;
    particle->deltaRotation = (endSpin - startSpin) / life;

    // Records where the emitter was when the particle was born; update later subtracts the
    // emitter's movement since then. For any other position type, startPos keeps whatever value it
    // already had.
    if (m_ePositionType == kCCPositionTypeFree)
        particle->startPos = convertToWorldSpace(CCPointZero);
    else if (m_ePositionType == kCCPositionTypeRelative)
        particle->startPos = m_obPosition;

    // The angle is given in degrees with variance and is converted to radians for both modes.
    float a = (m_fAngle + m_fAngleVar * randomMinus1To1()) * kDegreesToRadians;
    if (m_nEmitterMode == kCCParticleModeGravity) {
        // The launch direction is scaled by speed. For example, an angle of 90 with a speed of 100
        // gives a velocity of about (0, 100).
        CCPoint v(std::cos(a), std::sin(a));
        float s = modeA.speed + modeA.speedVar * randomMinus1To1();
        particle->modeA.dir = ccpMult(v, s);
        particle->modeA.radialAccel = modeA.radialAccel + modeA.radialAccelVar * randomMinus1To1();
        particle->modeA.tangentialAccel =
            modeA.tangentialAccel + modeA.tangentialAccelVar * randomMinus1To1();
        if (modeA.rotationIsDir)
            particle->rotation = ccpToAngle(particle->modeA.dir) * -57.29578018f;
    } else {
        float startRadius = modeB.startRadius + modeB.startRadiusVar * randomMinus1To1();
        // This value is drawn whether or not the end radius is used, so each particle uses the
        // same number of random draws in both cases.
        float r2 = randomMinus1To1();
        particle->modeB.radius = startRadius;
        // The kCCParticleStartRadiusEqualToEndRadius sentinel keeps the orbit radius fixed.
        if (modeB.endRadius == kCCParticleStartRadiusEqualToEndRadius)
            particle->modeB.deltaRadius = 0;
        else
            particle->modeB.deltaRadius = ((modeB.endRadius + modeB.endRadiusVar * r2) - startRadius) / life;
        particle->modeB.angle = a;
        // Degrees per second are stored as radians per second for update.
        particle->modeB.angularVelocity =
            (modeB.rotatePerSecond + modeB.rotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
    }
}

// Emission stops, but live particles keep moving until they die. Setting the elapsed time to the
// duration makes the system read as finished.
void CCParticleSystem::stopSystem() {
    m_bIsActive = false;
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0;
}

// Every live particle gets zero life, so the next update removes them all; updateWithNoTime does
// this without advancing time. m_uParticleIdx serves only as the loop counter here, and update
// resets it.
void CCParticleSystem::resetSystem() {
    m_bIsActive = true;
    m_fElapsed = 0;
    for (m_uParticleIdx = 0; m_uParticleIdx < m_uParticleCount; ++m_uParticleIdx)
        m_pParticles[m_uParticleIdx].timeToLive = 0;
}

void CCParticleSystem::update(float dt) {
    // An inactive system, or one with a zero rate, emits nothing but still steps the particles it
    // already has.
    if (m_bIsActive && m_fEmissionRate != 0) {
        if (m_uParticleCount < m_uTotalParticles) {
            // Seconds per particle. For example, 125 per second gives 0.008, so a 0.0167 s frame
            // adds two particles and leaves about 0.0007 s in the counter for the next frame.
            float rate = 1.0f / m_fEmissionRate;
            m_fEmitCounter += dt;
            // Bounded by the capacity whatever the rate (even an infinite one from a zero lifespan).
            while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
                addParticle();
                m_fEmitCounter -= rate;
            }
        }
        m_fElapsed += dt;
        // A duration of -1 means the emitter never stops on its own.
        if (m_fDuration != -1 && m_fDuration < m_fElapsed)
            stopSystem();
    }

    m_uParticleIdx = 0;
    CCPoint currentPosition = CCPointZero;
    if (m_ePositionType == kCCPositionTypeFree)
        currentPosition = convertToWorldSpace(CCPointZero);
    else if (m_ePositionType == kCCPositionTypeRelative)
        currentPosition = m_obPosition;

    // Particles age only while the node is visible. Emission above still runs while it is hidden,
    // so a hidden system can fill its pool and then keep it full.
    if (m_bVisible) {
        while (m_uParticleIdx < m_uParticleCount) {
            tCCParticle* p = &m_pParticles[m_uParticleIdx];
            p->timeToLive -= dt;
            if (p->timeToLive > 0) {
                if (m_nEmitterMode == kCCParticleModeGravity) {
                    CCPoint radial = CCPointZero;
                    // A particle at the origin gets no radial or tangential push, which also
                    // avoids normalizing a zero vector.
                    if (p->pos.x != 0 || p->pos.y != 0)
                        radial = ccpNormalize(p->pos);
                    CCPoint tangential(-radial.y, radial.x);
                    radial = ccpMult(radial, p->modeA.radialAccel);
                    tangential = ccpMult(tangential, p->modeA.tangentialAccel);
                    // Velocity takes in the acceleration first, and then the position takes in the
                    // new velocity.
                    CCPoint accel = ccpAdd(ccpAdd(radial, tangential), modeA.gravity);
                    p->modeA.dir = ccpAdd(p->modeA.dir, ccpMult(accel, dt));
                    p->pos = ccpAdd(p->pos, ccpMult(p->modeA.dir, dt));
                } else {
                    p->modeB.angle += p->modeB.angularVelocity * dt;
                    p->modeB.radius += p->modeB.deltaRadius * dt;
                    // In radius mode the position is computed fresh from angle and radius each
                    // step rather than accumulated.
                    p->pos.x = -std::cos(p->modeB.angle) * p->modeB.radius;
                    p->pos.y = -std::sin(p->modeB.angle) * p->modeB.radius;
                }
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                p->size = std::max(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                CCPoint newPosition = p->pos;
                if (m_ePositionType == kCCPositionTypeFree || m_ePositionType == kCCPositionTypeRelative)
                    newPosition = ccpSub(p->pos, ccpSub(currentPosition, p->startPos));
                // The batch node draws without this system's transform.
                if (m_pBatchNode)
                    newPosition = ccpAdd(newPosition, m_obPosition);
                updateQuadWithParticle(p, newPosition);
                ++m_uParticleIdx;
            } else {
                // Swap removal: the last live record is copied over the dead one, and
                // m_uParticleIdx is not advanced, so the moved record is still stepped in this
                // same pass.
                unsigned int deadIndex = p->atlasIndex;
                if (m_uParticleIdx != m_uParticleCount - 1)
                    *p = m_pParticles[m_uParticleCount - 1];
                if (m_pBatchNode) {
                    // The copy gave the dead slot the last particle's quad. The dead quad is
                    // hidden, and its index goes to the record that is now free past the live
                    // count.
                    m_pBatchNode->disableParticle(m_uAtlasIndex + deadIndex);
                    // Every quad of the range stays owned by exactly one record.
                    m_pParticles[m_uParticleCount - 1].atlasIndex = deadIndex;
                }
                --m_uParticleCount;
                // With auto-remove set, the death of the last particle unschedules the system,
                // detaches it and ends this update at once.
                if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
                    // The parent (or the scheduler) may hold the last reference.
                    CCRefPtr<CCParticleSystem> keepAlive(this);
                    unscheduleUpdate();
                    if (m_pParent)
                        m_pParent->removeChild(this, true);
                    return;
                }
            }
        }
    }
    // A batched system's quads are drawn by the batch node, so the post-step hook runs only for a
    // system that is not batched.
    if (!m_pBatchNode)
        postStep();
}

// Adds no time, so nothing ages and the emission counter does not grow. Quads are still rewritten,
// and any particle already at zero life is removed.
void CCParticleSystem::updateWithNoTime() { update(0.0f); }

// Both hooks are empty in this class, so a plain CCParticleSystem steps its particles without
// writing any quads.
void CCParticleSystem::updateQuadWithParticle(tCCParticle*, const CCPoint&) {}

void CCParticleSystem::postStep() {}

void CCParticleSystem::setTexture(CCTexture2D* texture) {
    m_pTexture = texture;
    updateBlendFunc();
}

// Changes only the default {1, 771} pair. With a premultiplied texture that pair is kept and
// opacity is marked as changing RGB; otherwise the pair becomes {770, 771}. Any other pair is kept
// but m_bOpacityModifyRGB is cleared. With no texture, nothing changes.
void CCParticleSystem::updateBlendFunc() {
    if (!m_pTexture)
        return;
    m_bOpacityModifyRGB = false;
    if (m_tBlendFunc.src == 1 && m_tBlendFunc.dst == 771) {
        if (m_pTexture->hasPremultipliedAlpha())
            m_bOpacityModifyRGB = true;
        else
            m_tBlendFunc = {770, 771};
    }
}

void CCParticleSystem::setBlendFunc(ccBlendFunc blendFunc) {
    // Setting the same pair again skips updateBlendFunc, so m_bOpacityModifyRGB is not recomputed.
    if (m_tBlendFunc.src != blendFunc.src || m_tBlendFunc.dst != blendFunc.dst) {
        m_tBlendFunc = blendFunc;
        updateBlendFunc();
    }
}

// Additive means exactly the {770, 1} pair that setBlendAdditive(true) sets.
bool CCParticleSystem::isBlendAdditive() { return m_tBlendFunc.src == 770 && m_tBlendFunc.dst == 1; }

// Turning additive off picks the pair that fits the texture: {770, 771} for a texture without
// premultiplied alpha, and {1, 771} for a premultiplied one or no texture. updateBlendFunc is not
// called, so m_bOpacityModifyRGB keeps its old value.
void CCParticleSystem::setBlendAdditive(bool additive) {
    if (additive)
        m_tBlendFunc = {770, 1};
    else if (m_pTexture && !m_pTexture->hasPremultipliedAlpha())
        m_tBlendFunc = {770, 771};
    else
        m_tBlendFunc = {1, 771};
}

void CCParticleSystem::setBatchNode(CCParticleBatchNode* batchNode) {
    if (m_pBatchNode == batchNode)
        return;
    // Only the batch node holding this system keeps a range of its atlas for it (and outlives it).
    if (batchNode && static_cast<CCNode*>(batchNode) != m_pParent) {
        CCLog("Particle system: setBatchNode refused a batch node that does not hold the system");
        return;
    }
    m_pBatchNode = batchNode;
    // Attaching gives record k quad k of the range. Detaching leaves the indices as they were.
    if (batchNode)
        for (unsigned int k = 0; k < m_uTotalParticles; ++k)
            m_pParticles[k].atlasIndex = k;
}

}  // namespace tessera
