#include "tests/support/ProcessMaps.h"

#include <fstream>

namespace tessera::test {

bool mappedInThisProcess(const std::string& namePart) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The file's name follows the path's last "/"; anonymous mappings have no path.
        const size_t name = line.rfind('/');
        if (name != std::string::npos && line.find(namePart, name) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace tessera::test
