#include "platform/host/SdlLibrary.h"

#include <utility>

namespace tessera::host {

SdlLibrary::SdlLibrary(std::string fileName) {
    std::vector<RuntimeLibrary::Symbol> symbols;
#define TESSERA_SDL_SYMBOL(name) symbols.push_back({"SDL_" #name, reinterpret_cast<void**>(&m_functions.name)});
    TESSERA_SDL_FUNCTIONS(TESSERA_SDL_SYMBOL)
#undef TESSERA_SDL_SYMBOL
    m_library = std::make_unique<RuntimeLibrary>(std::move(fileName), "window", std::move(symbols));
}

SdlLibrary& SdlLibrary::process() {
    // Never destroyed: windows and SDL's own threads may still use it while the process exits.
    static SdlLibrary* library = new SdlLibrary(kFileName);
    return *library;
}

}  // namespace tessera::host
