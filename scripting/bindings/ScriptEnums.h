#pragma once

// The values a script may pass for each enum a binding takes. The conversion of a Lua number to an enum
// parameter (tolua_tonumber_as in tolua_support.h) refuses any other value with a Lua error, so the engine
// never stores or switches on a value its enum does not have. A binding taking an enum that has no entry
// here does not compile: each new enum states what it accepts.
#include "engine/CCDirector.h"
#include "engine/CCLayer.h"
#include "engine/particles/CCParticleSystem.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccFontDefinition.h"
#include "scripting/bindings/ScriptGuards.h"

namespace tessera {

template <class Enum>
struct ScriptEnum;

// Enums with a fixed int type: every int is a value the engine answers (a texture's bits per pixel for an
// unknown format, say), so scripts may pass any.
struct ScriptEnumAnyInt {
    static bool accepts(int) { return true; }
};

// Enums whose values run from First to Last without gaps.
template <int First, int Last>
struct ScriptEnumRange {
    static bool accepts(int value) { return value >= First && value <= Last; }
};

template <>
struct ScriptEnum<ccDirectorProjection>
    : ScriptEnumRange<kCCDirectorProjection2D, kCCDirectorProjectionCustom> {
    static constexpr const char* kName = "ccDirectorProjection";
};
template <>
struct ScriptEnum<ccTouchesMode> : ScriptEnumRange<kCCTouchesAllAtOnce, kCCTouchesOneByOne> {
    static constexpr const char* kName = "ccTouchesMode";
};
template <>
struct ScriptEnum<CCImage::EImageFormat> : ScriptEnumRange<CCImage::kFmtJpg, CCImage::kFmtUnKnown> {
    static constexpr const char* kName = "EImageFormat";
};
template <>
struct ScriptEnum<CCImage::ETextAlign> {
    static constexpr const char* kName = "ETextAlign";
    static bool accepts(int value) { return isImageTextAlign(value); }
};
template <>
struct ScriptEnum<tCCImageFormat> : ScriptEnumAnyInt {
    static constexpr const char* kName = "tCCImageFormat";
};
template <>
struct ScriptEnum<CCTexture2DPixelFormat> : ScriptEnumAnyInt {
    static constexpr const char* kName = "CCTexture2DPixelFormat";
};
template <>
struct ScriptEnum<CCTextAlignment> : ScriptEnumAnyInt {
    static constexpr const char* kName = "CCTextAlignment";
};
template <>
struct ScriptEnum<CCVerticalTextAlignment> : ScriptEnumAnyInt {
    static constexpr const char* kName = "CCVerticalTextAlignment";
};
template <>
struct ScriptEnum<tCCPositionType> : ScriptEnumRange<kCCPositionTypeFree, kCCPositionTypeGrouped> {
    static constexpr const char* kName = "tCCPositionType";
};
template <>
struct ScriptEnum<CCProgressTimerType>
    : ScriptEnumRange<kCCProgressTimerTypeRadial, kCCProgressTimerTypeBar> {
    static constexpr const char* kName = "CCProgressTimerType";
};

}  // namespace tessera
