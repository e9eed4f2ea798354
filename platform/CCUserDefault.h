#pragma once

#include <string>

namespace tessera {

// The persistent store of small settings by name (booleans, integers, floats, doubles, strings). The values
// live in the platform's user defaults (on Linux a plist file in the writable folder). Values still found in
// the old "UserDefault.xml" of the caches folder move over key by key: on a key's first read the value is
// taken from the file, or on its first write the file's entry is dropped; the file is deleted once empty.
// One shared object, made by sharedUserDefault, which must run before any getter or setter. Main thread only.
// Defined by the platform library.
class CCUserDefault {
public:
    static CCUserDefault* sharedUserDefault();
    // Writes pending values and forgets the shared object; a later sharedUserDefault makes a new one.
    static void purgeSharedUserDefault();
    // Path of the old XML file; empty before the first sharedUserDefault.
    static const std::string& getXMLFilePath();
    // True when the old XML file can be opened for reading.
    static bool isXMLFileExist();

    // Absent keys answer the default. A stored value of another kind is read as the kind asked for.
    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string());

    // Setters keep the value in memory; it reaches storage on flush or when the shared object is purged.
    // A null key is ignored with a log line.
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    // Writes the values to storage now. False (and a log line) when they could not be written.
    bool flush();

private:
    CCUserDefault() = default;
    ~CCUserDefault() = default;
};

}  // namespace tessera
