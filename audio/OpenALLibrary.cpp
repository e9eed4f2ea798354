#include "audio/OpenALLibrary.h"

namespace TesseraAudio {

namespace {

// A function of any OpenAL signature that does nothing and answers zero or null.
template <typename F>
struct Silent;
template <typename R, typename... A>
struct Silent<R (*)(A...)> {
    static R call(A...) { return R(); }
};

struct LoadedOpenAL {
    OpenALFunctions functions;
    OpenALFunctions silent;
    tessera::RuntimeLibrary library{"libopenal.so.1", "audio", {
#define TESSERA_OPENAL_SYMBOL(name) TESSERA_RUNTIME_SYMBOL(functions, name),
        TESSERA_OPENAL_FUNCTIONS(TESSERA_OPENAL_SYMBOL)
#undef TESSERA_OPENAL_SYMBOL
    }};

    LoadedOpenAL() {
#define TESSERA_OPENAL_SILENT(name) silent.name = &Silent<decltype(silent.name)>::call;
        TESSERA_OPENAL_FUNCTIONS(TESSERA_OPENAL_SILENT)
#undef TESSERA_OPENAL_SILENT
    }
};

}  // namespace

const OpenALFunctions& al() {
    // Never destroyed: static destructors close devices through it at exit.
    static LoadedOpenAL* loaded = new LoadedOpenAL;
    return loaded->library.load() ? loaded->functions : loaded->silent;
}

}  // namespace TesseraAudio
