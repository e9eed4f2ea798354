/*
 * Gives the decoder's function table. The first call names libsndfile and the seven entry points
 * to bind, and later calls reuse the same table. The answer is whatever its functions() reports,
 * which is null when loading failed.
 */
#include "audio/SoundFileLibrary.h"

namespace TesseraAudio {

const SoundFileFunctions* soundFileFunctions() {
    // Never destroyed: a static's destructor may still call through it at exit.
    static auto* table = new tessera::RuntimeTable<SoundFileFunctions>(
        "libsndfile.so.1", "audio",
        [](SoundFileFunctions& f) -> std::vector<tessera::RuntimeLibrary::Symbol> {
            return {TESSERA_RUNTIME_SYMBOL(f, sf_open),     TESSERA_RUNTIME_SYMBOL(f, sf_open_virtual),
                    TESSERA_RUNTIME_SYMBOL(f, sf_close),    TESSERA_RUNTIME_SYMBOL(f, sf_command),
                    TESSERA_RUNTIME_SYMBOL(f, sf_read_raw), TESSERA_RUNTIME_SYMBOL(f, sf_readf_short),
                    TESSERA_RUNTIME_SYMBOL(f, sf_strerror)};
        });
    return table->functions();
}

}  // namespace TesseraAudio
