// Fuzz target: TMX maps and TSX tilesets. The input is read as a map document and also stored as "fuzz.tsx"
// in a scratch folder that is the document's resource folder, so a tileset element naming that file reads
// the input again (including itself). Every record the parser makes is then walked whole.
// Links tessera_engine and tessera_platform (the file utilities).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDictionary.h"
#include "engine/tilemaps/CCTMXLayerInfo.h"
#include "engine/tilemaps/CCTMXMapInfo.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "platform/PlatformSlots.h"
#include "engine/tilemaps/CCTMXTilesetInfo.h"

using namespace tessera;

namespace {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        installPlatformSlots();  // libFuzzer's main fills no slots
        char name[] = "/tmp/tessera-tmx-fuzz-XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    const std::string tileset = scratchFolder() + "/fuzz.tsx";
    if (FILE* f = std::fopen(tileset.c_str(), "wb")) {
        std::fwrite(document.data(), 1, document.size(), f);
        std::fclose(f);
    }

    CCPoolManager::sharedPoolManager()->push();
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(document.c_str(), scratchFolder().c_str());
    if (info) {
        CCObject* item = nullptr;
        CCARRAY_FOREACH(info->getLayers(), item) {
            auto* layer = static_cast<CCTMXLayerInfo*>(item);
            if (!layer->m_pTiles)
                continue;
            // The tiles array holds exactly width x height GIDs whenever it is there.
            const unsigned int cells = static_cast<unsigned int>(layer->m_tLayerSize.width) *
                                       static_cast<unsigned int>(layer->m_tLayerSize.height);
            unsigned int sum = 0;
            for (unsigned int i = 0; i < cells; ++i)
                sum += layer->m_pTiles[i];
            if (sum == 0xDEADBEEFu)
                std::abort();  // keeps the reads
        }
        CCARRAY_FOREACH(info->getTilesets(), item) {
            auto* set = static_cast<CCTMXTilesetInfo*>(item);
            set->m_tImageSize = CCSize(256, 128);
            for (unsigned int gid : {0u, 1u, set->m_uFirstGid, 0xFFFFFFFFu})
                set->rectForGID(gid);
        }
        CCARRAY_FOREACH(info->getObjectGroups(), item) {
            auto* group = static_cast<CCTMXObjectGroup*>(item);
            group->objectNamed("a");
            group->propertyNamed("a");
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
