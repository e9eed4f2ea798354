#pragma once

// Declares the extensions' functions too (the thread-local context), for their types.
#ifndef AL_ALEXT_PROTOTYPES
#define AL_ALEXT_PROTOTYPES
#endif
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/base/RuntimeLibrary.h"

// Every OpenAL function the audio layer calls (X(name) each).
// clang-format off
#define TESSERA_OPENAL_FUNCTIONS(X) \
    X(alBufferData) \
    X(alDeleteBuffers) \
    X(alDeleteSources) \
    X(alGenBuffers) \
    X(alGenSources) \
    X(alGetError) \
    X(alGetListenerf) \
    X(alGetSourcef) \
    X(alGetSourcefv) \
    X(alGetSourcei) \
    X(alListenerf) \
    X(alSource3f) \
    X(alSourcePause) \
    X(alSourcePlay) \
    X(alSourceRewind) \
    X(alSourceStop) \
    X(alSourcef) \
    X(alSourcei) \
    X(alcCloseDevice) \
    X(alcCreateContext) \
    X(alcDestroyContext) \
    X(alcGetContextsDevice) \
    X(alcGetCurrentContext) \
    X(alcGetProcAddress) \
    X(alcMakeContextCurrent) \
    X(alcOpenDevice) \
    X(alcGetThreadContext) \
    X(alcSetThreadContext)
// clang-format on

namespace TesseraAudio {

// OpenAL's functions, from the library opened on first use.
struct OpenALFunctions {
    TESSERA_OPENAL_FUNCTIONS(TESSERA_RUNTIME_FUNCTION)
};

// The table, loaded on the first call. When OpenAL cannot be loaded (said once in the log) every function
// does nothing and answers zero or null: no device opens, and sound stays silent as on a machine without one.
const OpenALFunctions& al();
// Whether the library itself could be loaded (loading it on the first call).
bool openALLoaded();

}  // namespace TesseraAudio
