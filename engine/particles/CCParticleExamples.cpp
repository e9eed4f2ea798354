#include "engine/particles/CCParticleExamples.h"

#include "engine/CCDirector.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/particles/ccParticleTexture.h"

namespace tessera {

namespace {

const char kDefaultTextureKey[] = "__firePngData";

template <typename Preset> Preset* createPreset(unsigned int particles) {
    // A failed init may have scheduled the preset already; the scheduler lets go of it before it is released.
    return ccCreate<Preset>([particles](Preset* preset) {
        if (preset->initWithTotalParticles(particles)) return true;
        preset->unscheduleUpdate();
        return false;
    });
}

// The settings every preset shares: forever, gravity mode, constant size.
void common(CCParticleSystem* s) {
    s->setDuration(kCCParticleDurationInfinity);
    s->setEmitterMode(kCCParticleModeGravity);
    s->setEndSize(kCCParticleStartSizeEqualToEndSize);
}

void speed(CCParticleSystem* s, float v, float var) {
    s->setSpeed(v);
    s->setSpeedVar(var);
}
void radial(CCParticleSystem* s, float v, float var) {
    s->setRadialAccel(v);
    s->setRadialAccelVar(var);
}
void tangential(CCParticleSystem* s, float v, float var) {
    s->setTangentialAccel(v);
    s->setTangentialAccelVar(var);
}
void angle(CCParticleSystem* s, float v, float var) {
    s->setAngle(v);
    s->setAngleVar(var);
}
void life(CCParticleSystem* s, float v, float var) {
    s->setLife(v);
    s->setLifeVar(var);
}
void size(CCParticleSystem* s, float v, float var) {
    s->setStartSize(v);
    s->setStartSizeVar(var);
}
void colors(CCParticleSystem* s, ccColor4F start, ccColor4F startVar, ccColor4F end, ccColor4F endVar) {
    s->setStartColor(start);
    s->setStartColorVar(startVar);
    s->setEndColor(end);
    s->setEndColorVar(endVar);
}
CCSize win() { return CCDirector::sharedDirector()->getWinSize(); }
float total(CCParticleSystem* s) { return static_cast<float>(s->getTotalParticles()); }

void applyTexture(CCParticleSystem* s) {
    if (CCTexture2D* texture = loadDefaultParticleTexture()) s->setTexture(texture);
}

}  // namespace

CCTexture2D* loadDefaultParticleTexture() {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (CCTexture2D* texture = cache->textureForKey(kDefaultTextureKey)) return texture;
    auto* image = new CCImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageData(kParticleTexturePng, static_cast<int>(kParticleTexturePngLength), CCImage::kFmtPng,
                                 0, 0, 8))
        texture = cache->addUIImage(image, kDefaultTextureKey);
    image->release();
    return texture;
}

CCParticleFire* CCParticleFire::create() { return createPreset<CCParticleFire>(kParticles); }

bool CCParticleFire::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(0, 0));
    speed(this, 60, 20);
    radial(this, 0, 0);
    angle(this, 90, 10);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, 60));
    setPosVar(CCPoint(40, 20));
    life(this, 3, 0.25f);
    size(this, 54, 10);
    setEmissionRate(total(this) / 3);
    colors(this, {0.76f, 0.25f, 0.12f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0});
    applyTexture(this);
    setBlendAdditive(true);
    return true;
}

CCParticleFireworks* CCParticleFireworks::create() { return createPreset<CCParticleFireworks>(kParticles); }

bool CCParticleFireworks::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(0, -90));
    speed(this, 180, 50);
    radial(this, 0, 0);
    angle(this, 90, 20);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, w.height / 2));
    life(this, 3.5f, 1);
    size(this, 8, 2);
    setEmissionRate(total(this) / 3.5f);
    colors(this, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.1f, 0.2f});
    applyTexture(this);
    setBlendAdditive(false);
    return true;
}

CCParticleSun* CCParticleSun::create() { return createPreset<CCParticleSun>(kParticles); }

bool CCParticleSun::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(0, 0));
    speed(this, 20, 5);
    radial(this, 0, 0);
    angle(this, 90, 360);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, w.height / 2));
    setPosVar(CCPoint(0, 0));
    life(this, 1, 0.5f);
    size(this, 30, 10);
    setEmissionRate(total(this));
    colors(this, {0.76f, 0.25f, 0.12f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0});
    setBlendAdditive(true);
    applyTexture(this);
    return true;
}

CCParticleGalaxy* CCParticleGalaxy::create() { return createPreset<CCParticleGalaxy>(kParticles); }

bool CCParticleGalaxy::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(0, 0));
    speed(this, 60, 10);
    radial(this, -80, 0);
    tangential(this, 80, 0);
    angle(this, 90, 360);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, w.height / 2));
    setPosVar(CCPoint(0, 0));
    life(this, 4, 1);
    size(this, 37, 10);
    setEmissionRate(total(this) * 0.25f);
    colors(this, {0.12f, 0.25f, 0.76f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0});
    applyTexture(this);
    setBlendAdditive(true);
    return true;
}

CCParticleFlower* CCParticleFlower::create() { return createPreset<CCParticleFlower>(kParticles); }

bool CCParticleFlower::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(0, 0));
    speed(this, 80, 10);
    radial(this, -60, 0);
    tangential(this, 15, 0);
    angle(this, 90, 360);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, w.height / 2));
    setPosVar(CCPoint(0, 0));
    life(this, 4, 1);
    size(this, 30, 10);
    setEmissionRate(total(this) * 0.25f);
    colors(this, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1}, {0, 0, 0, 0});
    applyTexture(this);
    setBlendAdditive(true);
    return true;
}

CCParticleMeteor* CCParticleMeteor::create() { return createPreset<CCParticleMeteor>(kParticles); }

bool CCParticleMeteor::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(-200, 200));
    speed(this, 15, 5);
    radial(this, 0, 0);
    tangential(this, 0, 0);
    angle(this, 90, 360);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, w.height / 2));
    setPosVar(CCPoint(0, 0));
    life(this, 2, 1);
    size(this, 60, 10);
    setEmissionRate(total(this) * 0.5f);
    colors(this, {0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}, {0, 0, 0, 1}, {0, 0, 0, 0});
    applyTexture(this);
    setBlendAdditive(true);
    return true;
}

CCParticleSpiral* CCParticleSpiral::create() { return createPreset<CCParticleSpiral>(kParticles); }

bool CCParticleSpiral::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(0, 0));
    speed(this, 150, 0);
    radial(this, -380, 0);
    tangential(this, 45, 0);
    angle(this, 90, 0);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, w.height / 2));
    setPosVar(CCPoint(0, 0));
    life(this, 12, 0);
    size(this, 20, 0);
    setEmissionRate(total(this) / 12);
    colors(this, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0});
    applyTexture(this);
    setBlendAdditive(false);
    return true;
}

CCParticleExplosion* CCParticleExplosion::create() { return createPreset<CCParticleExplosion>(kParticles); }

bool CCParticleExplosion::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setDuration(0.1f);
    setGravity(CCPoint(0, 0));
    speed(this, 70, 40);
    radial(this, 0, 0);
    tangential(this, 0, 0);
    angle(this, 90, 360);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, w.height / 2));
    setPosVar(CCPoint(0, 0));
    life(this, 5, 2);
    size(this, 15, 10);
    setEmissionRate(total(this) / getDuration());
    colors(this, {0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0});
    applyTexture(this);
    setBlendAdditive(false);
    return true;
}

CCParticleSmoke* CCParticleSmoke::create() { return createPreset<CCParticleSmoke>(kParticles); }

bool CCParticleSmoke::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(0, 0));
    speed(this, 25, 10);
    radial(this, 0, 0);
    angle(this, 90, 5);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, 0));
    setPosVar(CCPoint(20, 0));
    life(this, 4, 1);
    size(this, 60, 10);
    setEmissionRate(total(this) * 0.25f);
    colors(this, {0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, {0, 0, 0, 1}, {0, 0, 0, 0});
    applyTexture(this);
    setBlendAdditive(false);
    return true;
}

CCParticleSnow* CCParticleSnow::create() { return createPreset<CCParticleSnow>(kParticles); }

bool CCParticleSnow::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(0, -1));
    speed(this, 5, 1);
    radial(this, 0, 1);
    tangential(this, 0, 1);
    angle(this, -90, 5);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, w.height + 10));
    setPosVar(CCPoint(w.width / 2, 0));
    life(this, 45, 15);
    size(this, 10, 5);
    setEmissionRate(10);
    colors(this, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 0});
    applyTexture(this);
    setBlendAdditive(false);
    return true;
}

CCParticleRain* CCParticleRain::create() { return createPreset<CCParticleRain>(kParticles); }

bool CCParticleRain::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    common(this);
    setGravity(CCPoint(10, -10));
    speed(this, 130, 30);
    radial(this, 0, 1);
    tangential(this, 0, 1);
    angle(this, -90, 5);
    const CCSize w = win();
    setPosition(CCPoint(w.width / 2, w.height));
    setPosVar(CCPoint(w.width / 2, 0));
    life(this, 4.5f, 0);
    size(this, 4, 2);
    setEmissionRate(20);
    colors(this, {0.7f, 0.8f, 1, 1}, {0, 0, 0, 0}, {0.7f, 0.8f, 1, 0.5f}, {0, 0, 0, 0});
    applyTexture(this);
    setBlendAdditive(false);
    return true;
}

}  // namespace tessera
