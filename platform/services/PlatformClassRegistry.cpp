/*
 * Keeps the registered classes in one process-wide map from class name to method list, reached
 * only through classes() and built on first use. A lookup scans the class's methods in order and
 * returns a copy of the first whose selector matches.
 */
#include "platform/services/PlatformClassRegistry.h"

#include <map>
#include <utility>

namespace tessera {

namespace {

std::map<std::string, std::vector<PlatformMethod>>& classes() {
    static std::map<std::string, std::vector<PlatformMethod>> registered;
    return registered;
}

}  // namespace

void PlatformClassRegistry::registerClass(const std::string& className, std::vector<PlatformMethod> methods) {
    // Assignment replaces the whole list; methods from an earlier registration under the same name
    // are not merged.
    classes()[className] = std::move(methods);
}

void PlatformClassRegistry::unregisterClass(const std::string& className) { classes().erase(className); }

bool PlatformClassRegistry::hasClass(const std::string& className) { return classes().count(className) != 0; }

std::optional<PlatformMethod> PlatformClassRegistry::classMethod(const std::string& className,
                                                                 const std::string& selector) {
    auto found = classes().find(className);
    if (found == classes().end())
        return std::nullopt;
    // Matching is by full selector, so "filterChat" and "filterChat:" are different methods; if
    // two share a selector, the earlier one wins.
    for (const PlatformMethod& method : found->second)
        if (method.selector() == selector)
            return method;
    return std::nullopt;
}

bool PlatformClassRegistry::formsSelector(const std::string& methodName) {
    // "2d" and the empty name fail, while "open:" and "_x1" pass.
    if (methodName.empty() || (methodName[0] >= '0' && methodName[0] <= '9'))
        return false;
    for (char c : methodName) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == ':';
        if (!allowed)
            return false;
    }
    return true;
}

}  // namespace tessera
