#pragma once

#include <filesystem>
#include <string>

namespace tessera::test {

// Switches LC_NUMERIC to a locale whose decimal point is ',' (German, built with localedef into a temporary
// folder that is removed again) and back to "C" when it goes out of scope. Shows code whose numbers follow
// the process locale. ok() is false, with error() saying why, when the locale could not be made.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }

private:
    std::filesystem::path m_dir;
    bool m_ok = false;
    std::string m_error;
};

}  // namespace tessera::test
