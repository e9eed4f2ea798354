// The share kit's data file: the JSON reader and what it would register.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "share/VoShareMgr.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(false);
    // An empty optional means the bytes were rejected, and nothing else runs for this input.
    std::optional<nlohmann::json> config =
        share::VoSharePlatform::parseCfg(std::vector<unsigned char>(data, data + size), "voshare_data");
    if (config) {
        for (const share::VoShareMgr::Registration& r : share::VoShareMgr::registrationsOf(*config))
            (void)r.appId;
        (void)config->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    fuzz::endInput();
    return 0;
}
