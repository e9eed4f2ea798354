/*
 * Checks every property of each built-in particle preset against recorded text, first as created
 * on a 640 x 960 window. It checks again after the fields are overwritten and the same object is
 * initialised anew with 64 particles on a 100 x 50 window. describe prints the properties in a
 * fixed order as one string, so one comparison covers them all. scribble sets -7 on the settable
 * ones, so any -7 in the second text marks a value the preset's init does not set. kPresets holds
 * one row per preset and drives a parameterised test whose cases are named after the rows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "engine/CCDirector.h"
#include "engine/particles/CCParticleExamples.h"
#include "tests/engine/render/SpriteFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Every property a preset can set, printed so that each float reads back exactly (9 significant digits).
std::string describe(CCParticleSystemQuad* s) {
    std::string out;
    // Every value passes through double, so counts, enums and bools print as whole numbers such as
    // 250 or 1. The %.9g format keeps enough digits that 0.76f shows as 0.75999999.
    auto add = [&out](const char* key, double v) {
        char text[48];
        // Entries are separated by single spaces, with none before the first. Keys repeat (var, y,
        // g), so only their order tells them apart, and it must match the rows exactly.
        std::snprintf(text, sizeof text, "%s%s=%.9g", out.empty() ? "" : " ", key, v);
        out += text;
    };
    // Prints r under the given key, then g, b and a under fixed keys.
    auto color = [&add](const char* key, const ccColor4F& c) {
        add(key, c.r);
        add("g", c.g);
        add("b", c.b);
        add("a", c.a);
    };
    add("n", s->getTotalParticles());
    add("dur", s->getDuration());
    add("mode", s->getEmitterMode());
    add("grav", s->getGravity().x);
    add("y", s->getGravity().y);
    add("speed", s->getSpeed());
    add("var", s->getSpeedVar());
    add("tan", s->getTangentialAccel());
    add("var", s->getTangentialAccelVar());
    add("rad", s->getRadialAccel());
    add("var", s->getRadialAccelVar());
    add("angle", s->getAngle());
    add("var", s->getAngleVar());
    add("pos", s->getPosition().x);
    add("y", s->getPosition().y);
    add("posVar", s->getPosVar().x);
    add("y", s->getPosVar().y);
    add("life", s->getLife());
    add("var", s->getLifeVar());
    add("size", s->getStartSize());
    add("var", s->getStartSizeVar());
    add("end", s->getEndSize());
    add("var", s->getEndSizeVar());
    add("spin", s->getStartSpin());
    add("end", s->getEndSpin());
    add("rate", s->getEmissionRate());
    color("start", s->getStartColor());
    color("var", s->getStartColorVar());
    color("end", s->getEndColor());
    color("var", s->getEndColorVar());
    add("blend", s->getBlendFunc().src);
    add("dst", s->getBlendFunc().dst);
    add("premul", s->isOpacityModifyRGB());
    // 1 only when a texture is set and it is the same object loadDefaultParticleTexture returns.
    add("tex", s->getTexture() != nullptr && s->getTexture() == loadDefaultParticleTexture());
    add("type", s->getPositionType());
    add("active", s->isActive());
    add("autoRemove", s->isAutoRemoveOnFinish());
    return out;
}

// What a preset's own init leaves untouched keeps these values through a second init.
void scribble(CCParticleSystemQuad* s) {
    // Total count, mode, blend function, texture, position type and the flags are left as they
    // are; only describe checks them.
    s->setDuration(-7);
    s->setGravity(CCPoint(-7, -7));
    s->setSpeed(-7);
    s->setSpeedVar(-7);
    s->setTangentialAccel(-7);
    s->setTangentialAccelVar(-7);
    s->setRadialAccel(-7);
    s->setRadialAccelVar(-7);
    s->setAngle(-7);
    s->setAngleVar(-7);
    s->setPosition(CCPoint(-7, -7));
    s->setPosVar(CCPoint(-7, -7));
    s->setLife(-7);
    s->setLifeVar(-7);
    s->setStartSize(-7);
    s->setStartSizeVar(-7);
    s->setEndSize(-7);
    s->setEndSizeVar(-7);
    s->setStartSpin(-7);
    s->setEndSpin(-7);
    s->setEmissionRate(-7);
    s->setStartColor({-7, -7, -7, -7});
    s->setStartColorVar({-7, -7, -7, -7});
    s->setEndColor({-7, -7, -7, -7});
    s->setEndColorVar({-7, -7, -7, -7});
}

struct PresetRow {
    const char* name;
    // Called after the window size is set, since the recorded positions depend on it.
    CCParticleSystemQuad* (*make)();
    // Made on a 640 x 960 window.
    const char* made;
    // Then scribbled over and initialised again with 64 particles on a 100 x 50 window.
    const char* reinitialised;
};

// Wraps each preset's static create so a row can hold a plain function pointer.
template <class Preset>
CCParticleSystemQuad* makePreset() {
    return Preset::create();
}

// Lets gtest print a row by its name in failure output instead of dumping its bytes.
void PrintTo(const PresetRow& row, std::ostream* os) { *os << row.name; }

// Derived values can be traced in the rows. Fire's rate of 83.3333359 is 250 over a life of 3, and
// 21.333334 after re-init is 64 over 3. Explosion's 7000 is 700 over its duration of 0.1, and 640
// is 64 over it. Fire's x of 320 and then 50 is half the window width. The -7 values in fire's
// second text (tangential acceleration, end size variance, both spins) are the fields its init
// leaves alone.
const PresetRow kPresets[] = {
    {"fire", makePreset<CCParticleFire>,
     "n=250 dur=-1 mode=0 grav=0 y=0 speed=60 var=20 tan=0 var=0 rad=0 var=0 angle=90 var=10 pos=320 y=60 "
     "posVar=40 "
     "y=20 life=3 var=0.25 size=54 var=10 end=-1 var=0 spin=0 end=0 rate=83.3333359 start=0.75999999 g=0.25 "
     "b=0.119999997 a=1 var=0 g=0 b=0 a=0 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 dst=1 premul=1 tex=1 "
     "type=0 "
     "active=1 autoRemove=0",
     "n=64 dur=-1 mode=0 grav=0 y=0 speed=60 var=20 tan=-7 var=-7 rad=0 var=0 angle=90 var=10 pos=50 y=60 "
     "posVar=40 "
     "y=20 life=3 var=0.25 size=54 var=10 end=-1 var=-7 spin=-7 end=-7 rate=21.333334 start=0.75999999 "
     "g=0.25 "
     "b=0.119999997 a=1 var=0 g=0 b=0 a=0 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 dst=1 premul=1 tex=1 "
     "type=0 "
     "active=1 autoRemove=0"},
    {"fireworks", makePreset<CCParticleFireworks>,
     "n=1500 dur=-1 mode=0 grav=0 y=-90 speed=180 var=50 tan=0 var=0 rad=0 var=0 angle=90 var=20 pos=320 "
     "y=480 "
     "posVar=0 y=0 life=3.5 var=1 size=8 var=2 end=-1 var=0 spin=0 end=0 rate=428.571442 start=0.5 g=0.5 "
     "b=0.5 a=1 "
     "var=0.5 g=0.5 b=0.5 a=0.100000001 end=0.100000001 g=0.100000001 b=0.100000001 a=0.200000003 "
     "var=0.100000001 "
     "g=0.100000001 b=0.100000001 a=0.200000003 blend=1 dst=771 premul=1 tex=1 type=0 active=1 autoRemove=0",
     "n=64 dur=-1 mode=0 grav=0 y=-90 speed=180 var=50 tan=-7 var=-7 rad=0 var=0 angle=90 var=20 pos=50 y=25 "
     "posVar=-7 y=-7 life=3.5 var=1 size=8 var=2 end=-1 var=-7 spin=-7 end=-7 rate=18.2857151 start=0.5 "
     "g=0.5 b=0.5 "
     "a=1 var=0.5 g=0.5 b=0.5 a=0.100000001 end=0.100000001 g=0.100000001 b=0.100000001 a=0.200000003 "
     "var=0.100000001 g=0.100000001 b=0.100000001 a=0.200000003 blend=1 dst=771 premul=1 tex=1 type=0 "
     "active=1 "
     "autoRemove=0"},
    {"sun", makePreset<CCParticleSun>,
     "n=350 dur=-1 mode=0 grav=0 y=0 speed=20 var=5 tan=0 var=0 rad=0 var=0 angle=90 var=360 pos=320 y=480 "
     "posVar=0 "
     "y=0 life=1 var=0.5 size=30 var=10 end=-1 var=0 spin=0 end=0 rate=350 start=0.75999999 g=0.25 "
     "b=0.119999997 a=1 "
     "var=0 g=0 b=0 a=0 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 dst=1 premul=0 tex=1 type=0 active=1 "
     "autoRemove=0",
     "n=64 dur=-1 mode=0 grav=0 y=0 speed=20 var=5 tan=-7 var=-7 rad=0 var=0 angle=90 var=360 pos=50 y=25 "
     "posVar=0 "
     "y=0 life=1 var=0.5 size=30 var=10 end=-1 var=-7 spin=-7 end=-7 rate=64 start=0.75999999 g=0.25 "
     "b=0.119999997 "
     "a=1 var=0 g=0 b=0 a=0 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 dst=1 premul=0 tex=1 type=0 "
     "active=1 "
     "autoRemove=0"},
    {"galaxy", makePreset<CCParticleGalaxy>,
     "n=200 dur=-1 mode=0 grav=0 y=0 speed=60 var=10 tan=80 var=0 rad=-80 var=0 angle=90 var=360 pos=320 "
     "y=480 "
     "posVar=0 y=0 life=4 var=1 size=37 var=10 end=-1 var=0 spin=0 end=0 rate=50 start=0.119999997 g=0.25 "
     "b=0.75999999 a=1 var=0 g=0 b=0 a=0 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 dst=1 premul=1 tex=1 "
     "type=0 "
     "active=1 autoRemove=0",
     "n=64 dur=-1 mode=0 grav=0 y=0 speed=60 var=10 tan=80 var=0 rad=-80 var=0 angle=90 var=360 pos=50 y=25 "
     "posVar=0 "
     "y=0 life=4 var=1 size=37 var=10 end=-1 var=-7 spin=-7 end=-7 rate=16 start=0.119999997 g=0.25 "
     "b=0.75999999 a=1 "
     "var=0 g=0 b=0 a=0 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 dst=1 premul=1 tex=1 type=0 active=1 "
     "autoRemove=0"},
    {"flower", makePreset<CCParticleFlower>,
     "n=250 dur=-1 mode=0 grav=0 y=0 speed=80 var=10 tan=15 var=0 rad=-60 var=0 angle=90 var=360 pos=320 "
     "y=480 "
     "posVar=0 y=0 life=4 var=1 size=30 var=10 end=-1 var=0 spin=0 end=0 rate=62.5 start=0.5 g=0.5 b=0.5 a=1 "
     "var=0.5 "
     "g=0.5 b=0.5 a=0.5 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 dst=1 premul=1 tex=1 type=0 active=1 "
     "autoRemove=0",
     "n=64 dur=-1 mode=0 grav=0 y=0 speed=80 var=10 tan=15 var=0 rad=-60 var=0 angle=90 var=360 pos=50 y=25 "
     "posVar=0 "
     "y=0 life=4 var=1 size=30 var=10 end=-1 var=-7 spin=-7 end=-7 rate=16 start=0.5 g=0.5 b=0.5 a=1 var=0.5 "
     "g=0.5 "
     "b=0.5 a=0.5 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 dst=1 premul=1 tex=1 type=0 active=1 "
     "autoRemove=0"},
    {"meteor", makePreset<CCParticleMeteor>,
     "n=150 dur=-1 mode=0 grav=-200 y=200 speed=15 var=5 tan=0 var=0 rad=0 var=0 angle=90 var=360 pos=320 "
     "y=480 "
     "posVar=0 y=0 life=2 var=1 size=60 var=10 end=-1 var=0 spin=0 end=0 rate=75 start=0.200000003 "
     "g=0.400000006 "
     "b=0.699999988 a=1 var=0 g=0 b=0.200000003 a=0.100000001 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 "
     "dst=1 "
     "premul=1 tex=1 type=0 active=1 autoRemove=0",
     "n=64 dur=-1 mode=0 grav=-200 y=200 speed=15 var=5 tan=0 var=0 rad=0 var=0 angle=90 var=360 pos=50 y=25 "
     "posVar=0 y=0 life=2 var=1 size=60 var=10 end=-1 var=-7 spin=-7 end=-7 rate=32 start=0.200000003 "
     "g=0.400000006 "
     "b=0.699999988 a=1 var=0 g=0 b=0.200000003 a=0.100000001 end=0 g=0 b=0 a=1 var=0 g=0 b=0 a=0 blend=770 "
     "dst=1 "
     "premul=1 tex=1 type=0 active=1 autoRemove=0"},
    {"spiral", makePreset<CCParticleSpiral>,
     "n=500 dur=-1 mode=0 grav=0 y=0 speed=150 var=0 tan=45 var=0 rad=-380 var=0 angle=90 var=0 pos=320 "
     "y=480 "
     "posVar=0 y=0 life=12 var=0 size=20 var=0 end=-1 var=0 spin=0 end=0 rate=41.6666679 start=0.5 g=0.5 "
     "b=0.5 a=1 "
     "var=0.5 g=0.5 b=0.5 a=0 end=0.5 g=0.5 b=0.5 a=1 var=0.5 g=0.5 b=0.5 a=0 blend=1 dst=771 premul=1 tex=1 "
     "type=0 "
     "active=1 autoRemove=0",
     "n=64 dur=-1 mode=0 grav=0 y=0 speed=150 var=0 tan=45 var=0 rad=-380 var=0 angle=90 var=0 pos=50 y=25 "
     "posVar=0 "
     "y=0 life=12 var=0 size=20 var=0 end=-1 var=-7 spin=-7 end=-7 rate=5.33333349 start=0.5 g=0.5 b=0.5 a=1 "
     "var=0.5 "
     "g=0.5 b=0.5 a=0 end=0.5 g=0.5 b=0.5 a=1 var=0.5 g=0.5 b=0.5 a=0 blend=1 dst=771 premul=1 tex=1 type=0 "
     "active=1 "
     "autoRemove=0"},
    {"explosion", makePreset<CCParticleExplosion>,
     "n=700 dur=0.100000001 mode=0 grav=0 y=0 speed=70 var=40 tan=0 var=0 rad=0 var=0 angle=90 var=360 "
     "pos=320 y=480 "
     "posVar=0 y=0 life=5 var=2 size=15 var=10 end=-1 var=0 spin=0 end=0 rate=7000 start=0.699999988 "
     "g=0.100000001 "
     "b=0.200000003 a=1 var=0.5 g=0.5 b=0.5 a=0 end=0.5 g=0.5 b=0.5 a=0 var=0.5 g=0.5 b=0.5 a=0 blend=1 "
     "dst=771 "
     "premul=1 tex=1 type=0 active=1 autoRemove=0",
     "n=64 dur=0.100000001 mode=0 grav=0 y=0 speed=70 var=40 tan=0 var=0 rad=0 var=0 angle=90 var=360 pos=50 "
     "y=25 "
     "posVar=0 y=0 life=5 var=2 size=15 var=10 end=-1 var=-7 spin=-7 end=-7 rate=640 start=0.699999988 "
     "g=0.100000001 "
     "b=0.200000003 a=1 var=0.5 g=0.5 b=0.5 a=0 end=0.5 g=0.5 b=0.5 a=0 var=0.5 g=0.5 b=0.5 a=0 blend=1 "
     "dst=771 "
     "premul=1 tex=1 type=0 active=1 autoRemove=0"},
    {"smoke", makePreset<CCParticleSmoke>,
     "n=200 dur=-1 mode=0 grav=0 y=0 speed=25 var=10 tan=0 var=0 rad=0 var=0 angle=90 var=5 pos=320 y=0 "
     "posVar=20 "
     "y=0 life=4 var=1 size=60 var=10 end=-1 var=0 spin=0 end=0 rate=50 start=0.800000012 g=0.800000012 "
     "b=0.800000012 a=1 var=0.0199999996 g=0.0199999996 b=0.0199999996 a=0 end=0 g=0 b=0 a=1 var=0 g=0 b=0 "
     "a=0 "
     "blend=1 dst=771 premul=1 tex=1 type=0 active=1 autoRemove=0",
     "n=64 dur=-1 mode=0 grav=0 y=0 speed=25 var=10 tan=-7 var=-7 rad=0 var=0 angle=90 var=5 pos=50 y=0 "
     "posVar=20 "
     "y=0 life=4 var=1 size=60 var=10 end=-1 var=-7 spin=-7 end=-7 rate=16 start=0.800000012 g=0.800000012 "
     "b=0.800000012 a=1 var=0.0199999996 g=0.0199999996 b=0.0199999996 a=0 end=0 g=0 b=0 a=1 var=0 g=0 b=0 "
     "a=0 "
     "blend=1 dst=771 premul=1 tex=1 type=0 active=1 autoRemove=0"},
    {"snow", makePreset<CCParticleSnow>,
     "n=700 dur=-1 mode=0 grav=0 y=-1 speed=5 var=1 tan=0 var=1 rad=0 var=1 angle=-90 var=5 pos=320 y=970 "
     "posVar=320 "
     "y=0 life=45 var=15 size=10 var=5 end=-1 var=0 spin=0 end=0 rate=10 start=1 g=1 b=1 a=1 var=0 g=0 b=0 "
     "a=0 end=1 "
     "g=1 b=1 a=0 var=0 g=0 b=0 a=0 blend=1 dst=771 premul=1 tex=1 type=0 active=1 autoRemove=0",
     "n=64 dur=-1 mode=0 grav=0 y=-1 speed=5 var=1 tan=0 var=1 rad=0 var=1 angle=-90 var=5 pos=50 y=60 "
     "posVar=50 y=0 "
     "life=45 var=15 size=10 var=5 end=-1 var=-7 spin=-7 end=-7 rate=10 start=1 g=1 b=1 a=1 var=0 g=0 b=0 "
     "a=0 end=1 "
     "g=1 b=1 a=0 var=0 g=0 b=0 a=0 blend=1 dst=771 premul=1 tex=1 type=0 active=1 autoRemove=0"},
    {"rain", makePreset<CCParticleRain>,
     "n=1000 dur=-1 mode=0 grav=10 y=-10 speed=130 var=30 tan=0 var=1 rad=0 var=1 angle=-90 var=5 pos=320 "
     "y=960 "
     "posVar=320 y=0 life=4.5 var=0 size=4 var=2 end=-1 var=0 spin=0 end=0 rate=20 start=0.699999988 "
     "g=0.800000012 "
     "b=1 a=1 var=0 g=0 b=0 a=0 end=0.699999988 g=0.800000012 b=1 a=0.5 var=0 g=0 b=0 a=0 blend=1 dst=771 "
     "premul=1 "
     "tex=1 type=0 active=1 autoRemove=0",
     "n=64 dur=-1 mode=0 grav=10 y=-10 speed=130 var=30 tan=0 var=1 rad=0 var=1 angle=-90 var=5 pos=50 y=50 "
     "posVar=50 y=0 life=4.5 var=0 size=4 var=2 end=-1 var=-7 spin=-7 end=-7 rate=20 start=0.699999988 "
     "g=0.800000012 "
     "b=1 a=1 var=0 g=0 b=0 a=0 end=0.699999988 g=0.800000012 b=1 a=0.5 var=0 g=0 b=0 a=0 blend=1 dst=771 "
     "premul=1 "
     "tex=1 type=0 active=1 autoRemove=0"},
};

// Gets its window and default particle texture from SpriteTest; each row of kPresets is one case.
class ParticlePresetValuesTest : public SpriteTest, public ::testing::WithParamInterface<PresetRow> {};

TEST_P(ParticlePresetValuesTest, EveryPropertyKeepsItsValue) {
    const PresetRow& row = GetParam();
    // Set before make because presets place themselves from the window size, as the x of 320
    // shows.
    CCDirector::sharedDirector()->setWinSize(CCSize(640, 960));
    CCParticleSystemQuad* s = row.make();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(describe(s), row.made);

    // Overwrite first, then shrink the window, so the second text shows which fields init rewrites
    // and which follow the new size.
    scribble(s);
    CCDirector::sharedDirector()->setWinSize(CCSize(100, 50));
    // Re-initialises the same object, so any field init does not write still holds its -7.
    ASSERT_TRUE(s->initWithTotalParticles(64));
    EXPECT_EQ(describe(s), row.reinitialised);
}

// Each row becomes one test case.
INSTANTIATE_TEST_SUITE_P(Presets, ParticlePresetValuesTest, ::testing::ValuesIn(kPresets),
                         [](const ::testing::TestParamInfo<PresetRow>& info) {
                             // Test names come from the row names, which gtest requires to be
                             // unique and made only of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
