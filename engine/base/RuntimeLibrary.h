#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tessera {

// A shared library opened on first use instead of linked, so that a run which never needs it never loads it
// or the libraries it pulls in: every library linked into the program lengthens the scope the dynamic loader
// searches for each symbol of every library loaded later (the GL driver's compiler has hundreds of
// thousands). It is opened local (RTLD_LOCAL), which keeps its symbols out of that scope too.
//
// The caller keeps its own table of typed function pointers and names a slot for each; load() fills them all
// or none. A library once loaded stays for the life of the process, even after its RuntimeLibrary is gone:
// what it made may outlive the loader (static objects torn down at exit), and its own memory must stay
// reachable for the leak checker.
class RuntimeLibrary {
public:
    struct Symbol {
        const char* name;
        void** slot;  // where the address goes: a function pointer of the table, seen as void*
    };

    // tag starts the log line of a failed load ("<tag>: cannot load <file>: <why>", "<tag>: <file> has no
    // <symbol>").
    RuntimeLibrary(std::string fileName, std::string tag, std::vector<Symbol> symbols)
        : m_fileName(std::move(fileName)), m_tag(std::move(tag)), m_symbols(std::move(symbols)) {}
    ~RuntimeLibrary() = default;
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    // Opens the library and fills every slot, once, from whichever thread comes first; true when every symbol
    // was found. After a failure every slot is null, error() says why, and later calls answer false at once.
    bool load();
    const std::string& error() const { return m_error; }

private:
    void open();

    std::string m_fileName;
    std::string m_tag;
    std::vector<Symbol> m_symbols;
    std::once_flag m_once;
    void* m_handle = nullptr;
    bool m_loaded = false;
    std::string m_error;
};

// The usual pairing: a library's table of functions and the loader that fills it.
template <typename Functions>
class RuntimeTable {
public:
    // symbols names the slots of the table it is handed, e.g. {TESSERA_RUNTIME_SYMBOL(f, sf_open), ...}.
    RuntimeTable(std::string fileName, std::string tag,
                 std::vector<RuntimeLibrary::Symbol> (*symbols)(Functions&))
        : m_library(std::move(fileName), std::move(tag), symbols(m_functions)) {}

    // The filled table, or null when the library or one of its functions is missing (logged once).
    const Functions* functions() { return m_library.load() ? &m_functions : nullptr; }
    const std::string& error() const { return m_library.error(); }

private:
    Functions m_functions;  // before the loader, which is handed its slots
    RuntimeLibrary m_library;
};

}  // namespace tessera

// Declares a table member for a function of a library's API, typed as the library's own header declares it:
// TESSERA_RUNTIME_FUNCTION(sf_open) is `decltype(&::sf_open) sf_open = nullptr;`.
#define TESSERA_RUNTIME_FUNCTION(name) decltype(&::name) name = nullptr;
// The Symbol of that member of `table`, looked up under the function's own name. The name is expanded first,
// so a library whose header renames its functions by macro (a version suffix) is looked up under the real
// name.
#define TESSERA_RUNTIME_SYMBOL(table, name)                                                                  \
    ::tessera::RuntimeLibrary::Symbol { TESSERA_RUNTIME_NAME(name), reinterpret_cast<void**>(&(table).name) }
#define TESSERA_RUNTIME_NAME(name) TESSERA_RUNTIME_NAME_TEXT(name)
#define TESSERA_RUNTIME_NAME_TEXT(name) #name
