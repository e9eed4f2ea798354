/*
 * Builds the stock particle effects: each preset class's create goes through createPreset, whose
 * init runs the quad system's base initialisation and then applyPreset with one table of values.
 * applyPreset puts the system in gravity mode with its end size tied to its start size, places the
 * emitter against the window size and derives the emission rate from the particle count. It also
 * gives the system the built-in texture, decoded once and then taken from the texture cache under
 * a fixed key.
 */
#include "engine/particles/CCParticleExamples.h"

#include <optional>

#include "engine/CCDirector.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/particles/ccParticleTexture.h"

namespace tessera {

namespace {

// Cache key under which the built-in texture is stored and found again.
const char kDefaultTextureKey[] = "__firePngData";

// Used by every preset's create, with that class's own kParticles.
template <typename Preset>
Preset* createPreset(unsigned int particles) {
    // A failed init may have scheduled the preset already; the scheduler lets go of it before it is released.
    return ccCreate<Preset>([particles](Preset* preset) {
        if (preset->initWithTotalParticles(particles))
            return true;
        preset->unscheduleUpdate();
        return false;
    });
}

// A preset's values. The emitter sits at (winWidth * winX + x, winHeight * winY + y) of the window, and so
// does its spread when posVarWinX is set; it emits totalParticles / emissionDivisor a second, or emissionRate
// when the divisor is 0. What a preset leaves unset (no tangential acceleration, no position spread) keeps
// the value it had.
struct ParticlePreset {
    // A value and its variance, passed to the matching setter and its Var setter.
    struct Pair {
        float value, var;
    };
    float duration;
    CCPoint gravity;
    Pair speed, radial;
    // Empty leaves the system's tangential acceleration as it was; a preset with a value sets both
    // parts.
    std::optional<Pair> tangential;
    Pair angle;
    float winX, winY, x, y;
    // Used only when posVarWinX is off; empty leaves the spread unchanged.
    std::optional<CCPoint> posVar;
    // Spreads the emitter half the window width across and not at all vertically, overriding
    // posVar.
    bool posVarWinX;
    Pair life, size;
    float emissionDivisor, emissionRate;
    ccColor4F startColor, startColorVar, endColor, endColorVar;
    // Additive blending on or off; it is applied in both cases, either before or after the
    // texture.
    bool additive;
    // Set before the texture, so the texture leaves the colours as they are (unpremultiplied).
    bool additiveBeforeTexture;
};

// The infinite duration constant, used by every preset except the explosion.
const float kForever = kCCParticleDurationInfinity;

// Centred across, 60 above the bottom edge (winX 0.5, winY 0, y 60), spread 40 by 20 and emitting
// a third of its particles a second; with no tangential value, that acceleration is left as it
// was.
const ParticlePreset kFire = {kForever,
                              {0, 0},
                              {60, 20},
                              {0, 0},
                              std::nullopt,
                              {90, 10},
                              0.5f,
                              0,
                              0,
                              60,
                              CCPoint(40, 20),
                              false,
                              {3, 0.25f},
                              {54, 10},
                              3,
                              0,
                              {0.76f, 0.25f, 0.12f, 1},
                              {0, 0, 0, 0},
                              {0, 0, 0, 1},
                              {0, 0, 0, 0},
                              true,
                              false};
// At the window centre, with a gravity of -90 in y, no position spread given, a divisor of 3.5 and
// particles of size 8.
const ParticlePreset kFireworks = {kForever,
                                   {0, -90},
                                   {180, 50},
                                   {0, 0},
                                   std::nullopt,
                                   {90, 20},
                                   0.5f,
                                   0.5f,
                                   0,
                                   0,
                                   std::nullopt,
                                   false,
                                   {3.5f, 1},
                                   {8, 2},
                                   3.5f,
                                   0,
                                   {0.5f, 0.5f, 0.5f, 1},
                                   {0.5f, 0.5f, 0.5f, 0.1f},
                                   {0.1f, 0.1f, 0.1f, 0.2f},
                                   {0.1f, 0.1f, 0.1f, 0.2f},
                                   false,
                                   false};
// The only preset that sets additive blending before the texture; centred, with an angle variance
// of 360 and a divisor of 1.
const ParticlePreset kSun = {kForever,
                             {0, 0},
                             {20, 5},
                             {0, 0},
                             std::nullopt,
                             {90, 360},
                             0.5f,
                             0.5f,
                             0,
                             0,
                             CCPoint(0, 0),
                             false,
                             {1, 0.5f},
                             {30, 10},
                             1,
                             0,
                             {0.76f, 0.25f, 0.12f, 1},
                             {0, 0, 0, 0},
                             {0, 0, 0, 1},
                             {0, 0, 0, 0},
                             true,
                             true};
// Pairs a radial acceleration of -80 with a tangential one of 80, at the centre with a divisor of
// 4.
const ParticlePreset kGalaxy = {kForever,
                                {0, 0},
                                {60, 10},
                                {-80, 0},
                                ParticlePreset::Pair{80, 0},
                                {90, 360},
                                0.5f,
                                0.5f,
                                0,
                                0,
                                CCPoint(0, 0),
                                false,
                                {4, 1},
                                {37, 10},
                                4,
                                0,
                                {0.12f, 0.25f, 0.76f, 1},
                                {0, 0, 0, 0},
                                {0, 0, 0, 1},
                                {0, 0, 0, 0},
                                true,
                                false};
// Like the galaxy in layout, with radial -60, tangential 15 and a mid-grey start colour with a
// wide variance.
const ParticlePreset kFlower = {kForever,
                                {0, 0},
                                {80, 10},
                                {-60, 0},
                                ParticlePreset::Pair{15, 0},
                                {90, 360},
                                0.5f,
                                0.5f,
                                0,
                                0,
                                CCPoint(0, 0),
                                false,
                                {4, 1},
                                {30, 10},
                                4,
                                0,
                                {0.5f, 0.5f, 0.5f, 1},
                                {0.5f, 0.5f, 0.5f, 0.5f},
                                {0, 0, 0, 1},
                                {0, 0, 0, 0},
                                true,
                                false};
// A gravity of -200 in x and 200 in y; it sets tangential acceleration to zero rather than leaving
// it as it was.
const ParticlePreset kMeteor = {kForever,
                                {-200, 200},
                                {15, 5},
                                {0, 0},
                                ParticlePreset::Pair{0, 0},
                                {90, 360},
                                0.5f,
                                0.5f,
                                0,
                                0,
                                CCPoint(0, 0),
                                false,
                                {2, 1},
                                {60, 10},
                                2,
                                0,
                                {0.2f, 0.4f, 0.7f, 1},
                                {0, 0, 0.2f, 0.1f},
                                {0, 0, 0, 1},
                                {0, 0, 0, 0},
                                true,
                                false};
// No variance in speed, angle, life or size; life 12 with divisor 12 emits a twelfth of its
// particles a second, and the blend stays normal.
const ParticlePreset kSpiral = {kForever,
                                {0, 0},
                                {150, 0},
                                {-380, 0},
                                ParticlePreset::Pair{45, 0},
                                {90, 0},
                                0.5f,
                                0.5f,
                                0,
                                0,
                                CCPoint(0, 0),
                                false,
                                {12, 0},
                                {20, 0},
                                12,
                                0,
                                {0.5f, 0.5f, 0.5f, 1},
                                {0.5f, 0.5f, 0.5f, 0},
                                {0.5f, 0.5f, 0.5f, 1},
                                {0.5f, 0.5f, 0.5f, 0},
                                false,
                                false};
// A burst: all its particles within its 0.1 s.
const ParticlePreset kExplosion = {0.1f,
                                   {0, 0},
                                   {70, 40},
                                   {0, 0},
                                   ParticlePreset::Pair{0, 0},
                                   {90, 360},
                                   0.5f,
                                   0.5f,
                                   0,
                                   0,
                                   CCPoint(0, 0),
                                   false,
                                   {5, 2},
                                   {15, 10},
                                   0.1f,
                                   0,
                                   {0.7f, 0.1f, 0.2f, 1},
                                   {0.5f, 0.5f, 0.5f, 0},
                                   {0.5f, 0.5f, 0.5f, 0},
                                   {0.5f, 0.5f, 0.5f, 0},
                                   false,
                                   false};
// Emits from the bottom centre (winY 0, y 0) with a horizontal spread of 20 and an angle variance
// of 5; tangential is left as it was.
const ParticlePreset kSmoke = {kForever,
                               {0, 0},
                               {25, 10},
                               {0, 0},
                               std::nullopt,
                               {90, 5},
                               0.5f,
                               0,
                               0,
                               0,
                               CCPoint(20, 0),
                               false,
                               {4, 1},
                               {60, 10},
                               4,
                               0,
                               {0.8f, 0.8f, 0.8f, 1},
                               {0.02f, 0.02f, 0.02f, 0},
                               {0, 0, 0, 1},
                               {0, 0, 0, 0},
                               false,
                               false};
// Sits 10 above the top edge (winY 1, y 10) and spans the window through posVarWinX; divisor 0
// makes the rate a fixed 10 a second whatever the particle count.
const ParticlePreset kSnow = {kForever,
                              {0, -1},
                              {5, 1},
                              {0, 1},
                              ParticlePreset::Pair{0, 1},
                              {-90, 5},
                              0.5f,
                              1,
                              0,
                              10,
                              CCPoint(0, 0),
                              true,
                              {45, 15},
                              {10, 5},
                              0,
                              10,
                              {1, 1, 1, 1},
                              {0, 0, 0, 0},
                              {1, 1, 1, 0},
                              {0, 0, 0, 0},
                              false,
                              false};
// Placed like snow but on the top edge itself (y 0), at a fixed 20 a second, with faster particles
// and a gravity of 10 in x and -10 in y.
const ParticlePreset kRain = {kForever,
                              {10, -10},
                              {130, 30},
                              {0, 1},
                              ParticlePreset::Pair{0, 1},
                              {-90, 5},
                              0.5f,
                              1,
                              0,
                              0,
                              CCPoint(0, 0),
                              true,
                              {4.5f, 0},
                              {4, 2},
                              0,
                              20,
                              {0.7f, 0.8f, 1, 1},
                              {0, 0, 0, 0},
                              {0.7f, 0.8f, 1, 0.5f},
                              {0, 0, 0, 0},
                              false,
                              false};

// A failed load leaves the system with whatever texture it had.
void applyTexture(CCParticleSystem* s) {
    if (CCTexture2D* texture = loadDefaultParticleTexture())
        s->setTexture(texture);
}

void applyPreset(CCParticleSystem* s, const ParticlePreset& p) {
    s->setDuration(p.duration);
    // Every preset runs in gravity mode, whatever mode the system had before.
    s->setEmitterMode(kCCParticleModeGravity);
    s->setEndSize(kCCParticleStartSizeEqualToEndSize);
    s->setGravity(p.gravity);
    s->setSpeed(p.speed.value);
    s->setSpeedVar(p.speed.var);
    s->setRadialAccel(p.radial.value);
    s->setRadialAccelVar(p.radial.var);
    if (p.tangential) {
        s->setTangentialAccel(p.tangential->value);
        s->setTangentialAccelVar(p.tangential->var);
    }
    s->setAngle(p.angle.value);
    s->setAngleVar(p.angle.var);
    // Read when the preset is applied, so the placement fits the window size of that moment and is
    // not updated later.
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    // Fire on a 480 by 320 window: (480 × 0.5 + 0, 320 × 0 + 60) = (240, 60).
    s->setPosition(CCPoint(win.width * p.winX + p.x, win.height * p.winY + p.y));
    // posVarWinX wins, and with neither set the spread is left as it was; snow on a 480-wide
    // window gets (240, 0).
    if (p.posVarWinX)
        s->setPosVar(CCPoint(win.width / 2, 0));
    else if (p.posVar)
        s->setPosVar(*p.posVar);
    s->setLife(p.life.value);
    s->setLifeVar(p.life.var);
    s->setStartSize(p.size.value);
    s->setStartSizeVar(p.size.var);
    // Uses the count the base init just set, so applyPreset must come after it; 300 particles with
    // a divisor of 3 give 100 a second.
    const float total = static_cast<float>(s->getTotalParticles());
    s->setEmissionRate(p.emissionDivisor != 0 ? total / p.emissionDivisor : p.emissionRate);
    s->setStartColor(p.startColor);
    s->setStartColorVar(p.startColorVar);
    s->setEndColor(p.endColor);
    s->setEndColorVar(p.endColorVar);
    if (p.additiveBeforeTexture)
        s->setBlendAdditive(p.additive);
    applyTexture(s);
    if (!p.additiveBeforeTexture)
        s->setBlendAdditive(p.additive);
}

// The base initialisation (quads and buffers), then the preset's values.
bool initPreset(CCParticleSystemQuad* s, unsigned int particles, const ParticlePreset& preset) {
    // Called by qualified name: an unqualified call would dispatch back to the preset's own
    // override, which calls initPreset again.
    if (!s->CCParticleSystemQuad::initWithTotalParticles(particles))
        return false;
    applyPreset(s, preset);
    return true;
}

}  // namespace

// Returns the cached built-in texture, or else decodes the embedded PNG bytes into an image,
// stores a texture of it in the cache under the key and returns it. The result is null when
// decoding fails, and as nothing is cached then, the next call tries again.
CCTexture2D* loadDefaultParticleTexture() {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (CCTexture2D* texture = cache->textureForKey(kDefaultTextureKey))
        return texture;
    auto* image = new CCImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageData(kParticleTexturePng, static_cast<int>(kParticleTexturePngLength),
                                 CCImage::kFmtPng, 0, 0, 8))
        texture = cache->addUIImage(image, kDefaultTextureKey);
    // Drops the reference new gave, on success and failure alike; a texture that was made is then
    // found through the cache.
    image->release();
    return texture;
}

// Each preset class pairs a create that uses its own kParticles with an init that applies its
// table; init can also take another count, and a divisor-based rate scales with it.
CCParticleFire* CCParticleFire::create() { return createPreset<CCParticleFire>(kParticles); }

bool CCParticleFire::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kFire);
}

CCParticleFireworks* CCParticleFireworks::create() { return createPreset<CCParticleFireworks>(kParticles); }

bool CCParticleFireworks::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kFireworks);
}

CCParticleSun* CCParticleSun::create() { return createPreset<CCParticleSun>(kParticles); }

bool CCParticleSun::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kSun);
}

CCParticleGalaxy* CCParticleGalaxy::create() { return createPreset<CCParticleGalaxy>(kParticles); }

bool CCParticleGalaxy::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kGalaxy);
}

CCParticleFlower* CCParticleFlower::create() { return createPreset<CCParticleFlower>(kParticles); }

bool CCParticleFlower::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kFlower);
}

CCParticleMeteor* CCParticleMeteor::create() { return createPreset<CCParticleMeteor>(kParticles); }

bool CCParticleMeteor::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kMeteor);
}

CCParticleSpiral* CCParticleSpiral::create() { return createPreset<CCParticleSpiral>(kParticles); }

bool CCParticleSpiral::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kSpiral);
}

// Duration 0.1 and divisor 0.1 give ten times the particle count a second: 700 particles emit at
// 7000 a second for 0.1 s.
CCParticleExplosion* CCParticleExplosion::create() { return createPreset<CCParticleExplosion>(kParticles); }

bool CCParticleExplosion::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kExplosion);
}

CCParticleSmoke* CCParticleSmoke::create() { return createPreset<CCParticleSmoke>(kParticles); }

bool CCParticleSmoke::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kSmoke);
}

// Snow and rain have a divisor of 0, so they emit at their fixed rate for any count given here.
CCParticleSnow* CCParticleSnow::create() { return createPreset<CCParticleSnow>(kParticles); }

bool CCParticleSnow::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kSnow);
}

CCParticleRain* CCParticleRain::create() { return createPreset<CCParticleRain>(kParticles); }

bool CCParticleRain::initWithTotalParticles(unsigned int numberOfParticles) {
    return initPreset(this, numberOfParticles, kRain);
}

}  // namespace tessera
