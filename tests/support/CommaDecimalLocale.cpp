/*
 * Builds a German locale with localedef into a folder named after the process id, points LOCPATH
 * at it and sets LC_NUMERIC, then checks that the decimal point really is ','. The destructor sets
 * "C" back, clears LOCPATH and removes the folder.
 */
#include "tests/support/CommaDecimalLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace tessera::test {

namespace {
const char* kLocaleName = "de_DE.UTF-8";
}

CommaDecimalLocale::CommaDecimalLocale() {
    // Built per process: test processes run in parallel, so each takes its own folder.
    m_dir = std::filesystem::temp_directory_path() / ("tessera-locale-" + std::to_string(::getpid()));
    const std::filesystem::path& dir = m_dir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path built = dir / kLocaleName;
    // A locale already built in this process's folder is reused.
    if (!std::filesystem::exists(built)) {
        std::string cmd = "localedef -i de_DE -f UTF-8 '" + built.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(built)) {
            m_error = "localedef could not build " + std::string(kLocaleName) +
                      " (Debian package 'locales' missing?)";
            return;
        }
    }
    ::setenv("LOCPATH", dir.c_str(), 1);
    if (!std::setlocale(LC_NUMERIC, kLocaleName)) {
        m_error = "setlocale(LC_NUMERIC, \"" + std::string(kLocaleName) + "\") failed";
        return;
    }
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        m_error = "the locale's decimal point is not ','";
        // Switched back at once, since m_ok stays false.
        std::setlocale(LC_NUMERIC, "C");
        return;
    }
    m_ok = true;
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

}  // namespace tessera::test
