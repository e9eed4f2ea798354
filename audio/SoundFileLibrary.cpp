#include "audio/SoundFileLibrary.h"

namespace TesseraAudio {

namespace {
struct LoadedSoundFile {
    SoundFileFunctions functions;
    tessera::RuntimeLibrary library{"libsndfile.so.1", "audio",
                                    {TESSERA_RUNTIME_SYMBOL(functions, sf_open),
                                     TESSERA_RUNTIME_SYMBOL(functions, sf_open_virtual),
                                     TESSERA_RUNTIME_SYMBOL(functions, sf_close),
                                     TESSERA_RUNTIME_SYMBOL(functions, sf_command),
                                     TESSERA_RUNTIME_SYMBOL(functions, sf_read_raw),
                                     TESSERA_RUNTIME_SYMBOL(functions, sf_readf_short),
                                     TESSERA_RUNTIME_SYMBOL(functions, sf_strerror)}};
};

// Never destroyed: a static's destructor may still call through it at exit.
LoadedSoundFile& loaded() {
    static LoadedSoundFile* instance = new LoadedSoundFile;
    return *instance;
}
}  // namespace

const SoundFileFunctions* soundFileFunctions() {
    LoadedSoundFile& l = loaded();
    return l.library.load() ? &l.functions : nullptr;
}

}  // namespace TesseraAudio
