#pragma once

#include <cstdlib>
#include <memory>

namespace tessera {

// Holds a buffer whose contract is malloc/free (base64Decode's, the zip readers', the audio decoders', the
// quad arrays), so that every path frees it; release() hands it on to a caller that frees it itself.
struct ccFreeDeleter {
    void operator()(void* buffer) const { std::free(buffer); }
};
using ccMallocBuffer = std::unique_ptr<unsigned char[], ccFreeDeleter>;

}  // namespace tessera
