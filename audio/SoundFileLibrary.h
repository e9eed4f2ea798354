#pragma once

#include <sndfile.h>

#include "engine/base/RuntimeLibrary.h"

namespace TesseraAudio {

// The sound file decoder's functions, from libsndfile opened on first use (it pulls its codecs' libraries
// in).
struct SoundFileFunctions {
    TESSERA_RUNTIME_FUNCTION(sf_open)
    TESSERA_RUNTIME_FUNCTION(sf_open_virtual)
    TESSERA_RUNTIME_FUNCTION(sf_close)
    TESSERA_RUNTIME_FUNCTION(sf_command)
    TESSERA_RUNTIME_FUNCTION(sf_read_raw)
    TESSERA_RUNTIME_FUNCTION(sf_readf_short)
    TESSERA_RUNTIME_FUNCTION(sf_strerror)
};

// Loads the decoder on the first call; null when it cannot be loaded (said once in the log), and then every
// sound file is refused as unreadable.
const SoundFileFunctions* soundFileFunctions();

}  // namespace TesseraAudio
