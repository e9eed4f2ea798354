/*
 * Declares eleven preset effects, each a CCParticleSystemQuad subclass that adds only a default
 * record count, a static create factory and its own initWithTotalParticles. Calling init passes
 * the class's kParticles to initWithTotalParticles, and that override is where the preset's
 * parameters are filled in. loadDefaultParticleTexture is declared next to them.
 */
#pragma once

#include "engine/particles/CCParticleSystemQuad.h"

namespace tessera {

// Only pointers to the texture type appear here, so a forward declaration is enough.
class CCTexture2D;

// The shared default texture of the presets: decoded once and kept in the texture cache under
// "__firePngData". Null when it cannot be decoded (a preset is then valid without a texture).
CCTexture2D* loadDefaultParticleTexture();

// Ready-made effects placed relative to the window size; each only sets parameters.
class CCParticleFire : public CCParticleSystemQuad {
public:
    // Number of particle records that init asks for. A caller who wants a different pool size
    // calls initWithTotalParticles with its own count instead.
    static constexpr unsigned int kParticles = 250;
    static CCParticleFire* create();
    // Replaces the base init, which asks for 150 records, so that each preset's own kParticles is
    // used.
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleFireworks : public CCParticleSystemQuad {
public:
    // The largest default pool among these presets.
    static constexpr unsigned int kParticles = 1500;
    static CCParticleFireworks* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleSun : public CCParticleSystemQuad {
public:
    static constexpr unsigned int kParticles = 350;
    static CCParticleSun* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleGalaxy : public CCParticleSystemQuad {
public:
    static constexpr unsigned int kParticles = 200;
    static CCParticleGalaxy* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleFlower : public CCParticleSystemQuad {
public:
    static constexpr unsigned int kParticles = 250;
    static CCParticleFlower* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleMeteor : public CCParticleSystemQuad {
public:
    static constexpr unsigned int kParticles = 150;
    static CCParticleMeteor* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleSpiral : public CCParticleSystemQuad {
public:
    static constexpr unsigned int kParticles = 500;
    static CCParticleSpiral* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleExplosion : public CCParticleSystemQuad {
public:
    static constexpr unsigned int kParticles = 700;
    static CCParticleExplosion* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleSmoke : public CCParticleSystemQuad {
public:
    static constexpr unsigned int kParticles = 200;
    static CCParticleSmoke* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleSnow : public CCParticleSystemQuad {
public:
    static constexpr unsigned int kParticles = 700;
    static CCParticleSnow* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleRain : public CCParticleSystemQuad {
public:
    static constexpr unsigned int kParticles = 1000;
    static CCParticleRain* create();
    bool init() override { return initWithTotalParticles(kParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

}  // namespace tessera
