#include "platform/host/window/SdlLibrary.h"

#include <utility>

namespace tessera::host {

SdlLibrary::SdlLibrary(std::string fileName)
    : m_table(std::move(fileName), "window", [](SdlFunctions& f) -> std::vector<RuntimeLibrary::Symbol> {
#define TESSERA_SDL_SYMBOL(name) {"SDL_" #name, reinterpret_cast<void**>(&f.name)},
          return {TESSERA_SDL_FUNCTIONS(TESSERA_SDL_SYMBOL)};
#undef TESSERA_SDL_SYMBOL
      }) {
}

SdlLibrary& SdlLibrary::process() {
    // Never destroyed: windows and SDL's own threads may still use it while the process exits.
    static SdlLibrary* library = new SdlLibrary(kFileName);
    return *library;
}

}  // namespace tessera::host
