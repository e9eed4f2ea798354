#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/BridgeValue.h"

namespace tessera {

// One class method a script may call through the Lua bridge.
struct PlatformMethod {
    enum class Argument { None, Dictionary };

    // The method's name without its colon, e.g. "deviceInfo" or "filterChat".
    std::string name;
    // None, or one dictionary (a script passes a table; the selector then ends in a colon).
    Argument argument = Argument::None;
    // The return type code: "@" an object, "c" a BOOL or char, "i" an int, "f" a float, "v" no value. Any
    // other code is one the bridge does not convert: the call succeeds and the script gets nil.
    std::string returns = "v";
    // The method. dictionary is the script's table converted, or null when the script passed none (a name
    // written with its colon and nil as argument). For "c", "i" and "f" the bridge reads the number of the
    // result; for "v" it ignores the result. A std::exception thrown here fails the call (the bridge logs
    // it).
    std::function<BridgeValue(const BridgeValue* dictionary)> body;

    // The selector: the name, with a colon when the method takes the dictionary.
    std::string selector() const { return argument == Argument::Dictionary ? name + ":" : name; }
};

// The platform classes the Lua bridge reaches: only classes the host registers, each with its class methods.
// It stands in for the object runtime's look-up of classes and selectors by name; nothing is looked up in
// the program's symbols. Process-wide; main thread only.
class PlatformClassRegistry {
public:
    // Registers the class under its name, replacing a class of that name.
    static void registerClass(const std::string& className, std::vector<PlatformMethod> methods);
    static void unregisterClass(const std::string& className);
    static bool hasClass(const std::string& className);
    // The class method with the selector; nullopt when the class or the method is not registered. A copy:
    // a method may register or replace classes while it runs.
    static std::optional<PlatformMethod> classMethod(const std::string& className,
                                                     const std::string& selector);

    // Whether a method name can form a selector: one or more letters, digits, underscores and colons, not
    // beginning with a digit.
    static bool formsSelector(const std::string& methodName);
};

}  // namespace tessera
