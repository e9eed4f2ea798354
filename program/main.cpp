// The tessera program: runs a game folder (gamemain.lua and its resources) like the device does, in a window
// when there is a display, headless otherwise or when asked.
// How it fails: a wrong command line or a game folder it cannot use is told on standard error as "tessera:
// message" with exit status 2, before the host starts, and so is a screenshot it cannot write (exit 1);
// everything else goes to the engine log ("Tessera: tessera: message"); a game that cannot start exits 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "Classes/AppDelegate.h"
#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCTime.h"
#include "engine/render/CCShaderCache.h"
#include "platform/AppController.h"
#include "platform/CCDirectorCaller.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/EAGLView.h"
#include "platform/HostRunLoop.h"
#include "platform/PlatformSlots.h"
#include "platform/host/EventKitStandIn.h"
#include "platform/host/HeadlessEventSource.h"
#include "platform/host/HeadlessHostPlatform.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/PngFile.h"
#include "platform/host/ProcessHeap.h"
#include "platform/host/SdlEventSource.h"
#include "platform/host/SdlGLSurface.h"
#include "platform/host/SteppedClock.h"
#include "scripting/bindings/MainPackage.h"

using namespace tessera;

namespace {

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

struct Tap {
    float x = 0, y = 0;
    unsigned long long frame = 0;
};

struct Options {
    std::string game;
    std::string writable;
    bool headless = false;
    long long frames = -1;
    std::string screenshot;
    std::vector<Tap> taps;
};

bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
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
            Tap t;
            char tail = 0;
            if (std::sscanf(v, "%f,%f@%llu%c", &t.x, &t.y, &t.frame, &tail) != 3 || !(t.x == t.x) || !(t.y == t.y)) {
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
    std::string base = xdg && *xdg ? xdg : std::string(home && *home ? home : "/tmp") + "/.local/share";
    return base + "/tessera/" + name;
}

}  // namespace

int main(int argc, char** argv) {
    host::keepFreedHeap();
    // Mesa compiles and links a program in tens of milliseconds; the first frame needs few of the built-in ones.
    CCShaderCache::setDefaultsOnFirstUse(true);
    installPlatformSlots();
    installMainPackage();
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error)) {
        if (!error.empty())
            std::fprintf(stderr, "tessera: %s\n", error.c_str());
        std::fputs(kUsage, stderr);
        return error.empty() ? 0 : 2;
    }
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

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool hasDisplay = (display && *display) || (wayland && *wayland);
    host::HostBackend backend = host::hostBackendSetting(host::HostBackend::Sdl);
    if (options.headless || !hasDisplay)
        backend = host::HostBackend::Headless;
    host::DeviceProfile profile = host::DeviceProfile::fromSettings();
    std::unique_ptr<host::HostPlatform> platform;
    if (backend == host::HostBackend::Sdl) {
        platform = host::HostPlatform::createWindowed(profile, &error);
        if (!platform)
            CCLogTagged(LogLevel::Warning, "tessera", "no window (%s): running headless", error.c_str());
    }
    if (!platform)
        platform = host::HostPlatform::createHeadless(profile);
    bool headless = platform->backend() == host::HostBackend::Headless;
    host::HostPlatform::install(std::move(platform));
    CCLogTagged(LogLevel::Info, "tessera", "running %s %s, writable folder %s",
                headless ? "headless" : "in a window", options.game.c_str(),
          options.writable.c_str());

    unsigned long long frames = options.frames >= 0 ? static_cast<unsigned long long>(options.frames) : (headless ? 60 : 0);
    int status = 0;
    {
        CCFileUtilsLinux::setBundleFolder(options.game);
        CCFileUtilsLinux::setWritableFolder(options.writable);
        AppDelegate application;
        AppController controller;
        if (!controller.didFinishLaunchingWithOptions()) {
            status = 1;
        } else {
            EAGLView* view = controller.glView();
            if (!options.screenshot.empty())
                if (auto* window = dynamic_cast<host::SdlGLSurface*>(view->surface()))
                    window->setCaptureFrames(true);
            HostRunLoop loop(controller);
            host::HostPlatform& host = host::HostPlatform::current();
            // Headless runs are reproducible: each refresh moves the engine's clock on by one refresh
            // interval, however long the frame took to draw, so frame N always shows the same moment.
            std::optional<host::SteppedClock> clock;
            if (headless) {
                cc_timeval now{};
                CCTime::gettimeofdayTessera(&now, nullptr);
                clock.emplace(now.tv_sec, now.tv_usec);
            }
            const double refreshSeconds = 1.0 / host.refresh().refreshRate();
            unsigned long long done = 0;
            while (!controller.quitRequestedFlag() && !controller.gameEnded() && (frames == 0 || done < frames)) {
                for (const Tap& t : options.taps) {
                    if (t.frame != done)
                        continue;
                    if (auto* headlessHost = dynamic_cast<host::HeadlessHostPlatform*>(&host))
                        headlessHost->headlessEvents()->pushTap(t.x, t.y);
                    else if (auto* sdl = dynamic_cast<host::SdlEventSource*>(&host.events()))
                        sdl->pushClick(t.x, t.y);
                }
                loop.turn();
                ++done;
                if (clock)
                    clock->advanceSeconds(refreshSeconds);
            }
            CCLogTagged(LogLevel::Info, "tessera", "%llu frames run, %u presented", done,
                        view->surface()->presentedFrames());
            if (!options.screenshot.empty()) {
                std::vector<uint8_t> rgba;
                host::GLSurface* surface = view->surface();
                // The device shows its frame opaque, whatever alpha the blending left in the framebuffer.
                const bool read = surface->readPixels(rgba);
                for (size_t i = 3; i < rgba.size(); i += 4)
                    rgba[i] = 255;
                if (!read ||
                    !host::writeRGBAPng(options.screenshot, surface->pixelWidth(), surface->pixelHeight(), rgba)) {
                    std::fprintf(stderr, "tessera: the screenshot %s could not be written\n", options.screenshot.c_str());
                    status = 1;
                } else {
                    CCLogTagged(LogLevel::Info, "tessera", "screenshot %s (%d x %d)",
                                options.screenshot.c_str(), surface->pixelWidth(),
                          surface->pixelHeight());
                }
            }
            if (controller.gameEnded()) {
                CCLogTagged(LogLevel::Info, "tessera", "the game ended the director");
            } else {
                // Shut down as the device does when the director ends: the next main loop purges it.
                CCDirector::sharedDirector()->end();
                CCDirector::sharedDirector()->mainLoop();
            }
        }
        CCDirectorCaller::destroy();
    }
    // The sound events' kit outlives the run by design; its device is closed here rather than left to exit.
    host::closeEventKitStandIn();
    host::HostPlatform::install(nullptr);
    return status;
}
