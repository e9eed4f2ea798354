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

OpenALFunctions silentFunctions() {
    OpenALFunctions silent;
#define TESSERA_OPENAL_SILENT(name) silent.name = &Silent<decltype(silent.name)>::call;
    TESSERA_OPENAL_FUNCTIONS(TESSERA_OPENAL_SILENT)
#undef TESSERA_OPENAL_SILENT
    return silent;
}

tessera::RuntimeTable<OpenALFunctions>& table() {
    // Never destroyed: static destructors close devices through it at exit.
    static auto* table = new tessera::RuntimeTable<OpenALFunctions>(
        "libopenal.so.1", "audio", [](OpenALFunctions& f) -> std::vector<tessera::RuntimeLibrary::Symbol> {
#define TESSERA_OPENAL_SYMBOL(name) TESSERA_RUNTIME_SYMBOL(f, name),
            return {TESSERA_OPENAL_FUNCTIONS(TESSERA_OPENAL_SYMBOL)};
#undef TESSERA_OPENAL_SYMBOL
        });
    return *table;
}

}  // namespace

bool openALLoaded() { return table().functions() != nullptr; }

const OpenALFunctions& al() {
    static const OpenALFunctions silent = silentFunctions();
    const OpenALFunctions* loaded = table().functions();
    return loaded ? *loaded : silent;
}

}  // namespace TesseraAudio
