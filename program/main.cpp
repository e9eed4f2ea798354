// The tessera program: runs a game folder (gamemain.lua and its resources) like the device does, in a window
// when there is a display, headless otherwise or when asked.
// How it fails: a wrong command line or a game folder it cannot use is told on standard error as "tessera:
// message" with exit status 2, before the host starts, and so is a screenshot it cannot write (exit 1);
// everything else goes to the engine log ("Tessera: tessera: message"); a game that cannot start exits 1.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Classes/AppDelegate.h"
#include "engine/render/CCShaderCache.h"
#include "platform/PlatformSlots.h"
#include "platform/RunSession.h"
#include "platform/host/linux/ProcessHeap.h"
#include "scripting/bindings/MainPackage.h"

using namespace tessera;

namespace {

// Printed after any parse error and for -h or --help.
const char* const kUsage =
    "usage: tessera GAME_FOLDER [WRITABLE_FOLDER] [--headless] [--frames N] [--screenshot FILE.png]\n"
    "               [--tap X,Y@FRAME]...\n"
    "  GAME_FOLDER      the game's bundle: gamemain.lua and its resources\n"
    "  WRITABLE_FOLDER  downloads, saves and settings (default: $XDG_DATA_HOME/tessera/<game>,\n"
    "                   else ~/.local/share/tessera/<game>)\n"
    "  --headless       no window (also without a display); runs --frames frames (default 60)\n"
    "  --frames N       stop after N frames (a window otherwise runs until closed)\n"
    "  --screenshot F   write the last frame to the PNG file F\n"
    "  --tap X,Y@N      tap at (X, Y) points, top left origin, before frame N (repeatable)\n"
    "The device is chosen by TESSERA_HOST (headless|sdl) and TESSERA_DEVICE_MODEL, TESSERA_SCREEN,\n"
    "TESSERA_SCALE, TESSERA_IDIOM, TESSERA_ORIENTATION, TESSERA_LANGUAGES, TESSERA_SYSTEM_VERSION.\n";

// Fills o from argv. On any error it returns false and leaves the message in error; help also
// returns false, but with an empty error, which main turns into exit status 0. Options and up to
// two folders may come in any order.
bool parseOptions(int argc, char** argv, RunOptions* o, std::string* error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument that follows an option and moves i past it, so a value is never read
        // as an option or a folder. At the end of argv it sets the error and returns null.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                *error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o->headless = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v)
                return false;
            char* end = nullptr;
            // Only a whole non-negative decimal passes: "60" is accepted, while "6x", "" and "-1"
            // are refused.
            long long n = std::strtoll(v, &end, 10);
            if (end == v || *end || n < 0) {
                *error = std::string("--frames: \"") + v + "\" is not a count of frames";
                return false;
            }
            o->frames = n;
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v)
                return false;
            o->screenshot = v;
        } else if (a == "--tap") {
            const char* v = value("--tap");
            if (!v)
                return false;
            RunTap t;
            char tail = 0;
            // The trailing %c must stay unmatched, so any extra character makes sscanf return 4
            // and fail: "10,20@5" passes and "10,20@5x" fails. x == x is false only for NaN, so
            // "nan" coordinates are refused.
            if (std::sscanf(v, "%f,%f@%llu%c", &t.x, &t.y, &t.frame, &tail) != 3 || !(t.x == t.x) ||
                !(t.y == t.y)) {
                *error = std::string("--tap: \"") + v + "\" is not X,Y@FRAME";
                return false;
            }
            o->taps.push_back(t);
        } else if (a == "-h" || a == "--help") {
            *error = "";
            return false;
        } else if (!a.empty() && a[0] == '-') {
            *error = "unknown option " + a;
            return false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        *error = positional.empty() ? "no game folder given" : "too many folders given";
        return false;
    }
    o->game = positional[0];
    if (positional.size() == 2)
        o->writable = positional[1];
    return true;
}

// Creates every prefix at each slash, the way mkdir -p does: "a/b/c" tries "a", "a/b" and "a/b/c".
// mkdir failures, including folders that already exist, are ignored, and the final stat alone
// decides success. A leading slash gives an empty first prefix, which is skipped.
bool makeFolders(const std::string& path) {
    std::string partial;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        partial = path.substr(0, slash);
        if (!partial.empty())
            ::mkdir(partial.c_str(), 0750);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Names the folder after the last part of the game path: "/games/demo/" gives "demo", while ".",
// ".." or "/" give "game".
std::string defaultWritableFolder(const std::string& game) {
    std::string name = game;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        name = "game";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_DATA_HOME counts as unset; if HOME is also missing, the base becomes
    // /tmp/.local/share.
    std::string base = xdg && *xdg ? xdg : std::string(home && *home ? home : "/tmp") + "/.local/share";
    return base + "/tessera/" + name;
}

}  // namespace

int main(int argc, char** argv) {
    host::keepFreedHeap();
    // Mesa compiles and links a program in tens of milliseconds; the first frame needs few of the built-in
    // ones.
    CCShaderCache::setDefaultsOnFirstUse(true);
    installPlatformSlots();
    installMainPackage();
    RunOptions options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error)) {
        if (!error.empty())
            std::fprintf(stderr, "tessera: %s\n", error.c_str());
        std::fputs(kUsage, stderr);
        return error.empty() ? 0 : 2;
    }
    // The game folder is checked before any writable folder is made, so a wrong game path creates
    // nothing.
    struct stat st {};
    if (::stat(options.game.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "tessera: game folder %s does not exist\n", options.game.c_str());
        return 2;
    }
    if (options.writable.empty())
        options.writable = defaultWritableFolder(options.game);
    if (!makeFolders(options.writable)) {
        std::fprintf(stderr, "tessera: writable folder %s cannot be made\n", options.writable.c_str());
        return 2;
    }

    // runSession's result becomes the exit status; the application delegate is built only through
    // the factory passed here.
    return runSession(options, [] { return std::make_unique<AppDelegate>(); });
}
