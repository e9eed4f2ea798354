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

// Kept to the end of the process: closing the decoder during static destruction could pull it from under
// another static's destructor.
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
