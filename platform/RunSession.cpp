/*
 * Runs one game session from start to shutdown. It picks a windowed or headless host from the
 * options and the environment, installs it as the current host platform, then launches the
 * application through AppController and turns the host run loop one frame at a time, pushing each
 * scripted tap before its frame. After the loop it can read the last frame back into a PNG, then
 * ends the director unless the game already did. Last, it tears down the director caller and the
 * event kit and uninstalls the platform. A single status variable collects failures; it becomes 1
 * on a failed launch or a failed screenshot.
 */
#include "platform/RunSession.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCTime.h"
#include "platform/AppController.h"
#include "platform/CCApplication.h"
#include "platform/CCDirectorCaller.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/EAGLView.h"
#include "platform/HostRunLoop.h"
#include "platform/host/headless/SteppedClock.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/host/linux/EventKitStandIn.h"
#include "platform/host/linux/PngFile.h"

namespace tessera {

int runSession(const RunOptions& options,
               const std::function<std::unique_ptr<CCApplication>()>& makeApplication) {
    std::string error;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty DISPLAY or WAYLAND_DISPLAY counts as unset; either one being non-empty is enough to
    // try a window.
    bool hasDisplay = (display && *display) || (wayland && *wayland);
    host::HostBackend backend = host::hostBackendSetting(host::HostBackend::Sdl);
    // The configured backend is only a preference: the headless option, or having no display,
    // overrides it.
    if (options.headless || !hasDisplay)
        backend = host::HostBackend::Headless;
    host::DeviceProfile profile = host::DeviceProfile::fromSettings();
    std::unique_ptr<host::HostPlatform> platform;
    if (backend == host::HostBackend::Sdl) {
        platform = host::HostPlatform::createWindowed(profile, &error);
        if (!platform)
            CCLogTagged(LogLevel::Warning, "tessera", "no window (%s): running headless", error.c_str());
    }
    // Covers both a headless setting and a window that failed to open, so the platform is never
    // null past this point.
    if (!platform)
        platform = host::HostPlatform::createHeadless(profile);
    // Taken from the platform actually made rather than the one asked for, so a window that fell
    // back to headless also gets the 60-frame default and the stepped clock.
    bool headless = platform->backend() == host::HostBackend::Headless;
    host::HostPlatform::install(std::move(platform));
    CCLogTagged(LogLevel::Info, "tessera", "running %s %s, writable folder %s",
                headless ? "headless" : "in a window", options.game.c_str(), options.writable.c_str());

    // Zero means no limit. With frames -1 a headless run gets 60 and a window gets 0, which runs
    // until quit or game end. An explicit 0 is also unlimited.
    unsigned long long frames =
        options.frames >= 0 ? static_cast<unsigned long long>(options.frames) : (headless ? 60 : 0);
    int status = 0;
    {
        CCFileUtilsLinux::setBundleFolder(options.game);
        CCFileUtilsLinux::setWritableFolder(options.writable);
        // The application and controller live inside this block, so both are destroyed before the
        // event kit is closed and the platform is uninstalled below.
        std::unique_ptr<CCApplication> application = makeApplication();
        AppController controller;
        if (!controller.didFinishLaunchingWithOptions()) {
            status = 1;
        } else {
            EAGLView* view = controller.glView();
            if (!options.screenshot.empty())
                view->surface()->setCaptureFrames(true);
            HostRunLoop loop(controller);
            host::HostPlatform& host = host::HostPlatform::current();
            // Headless runs are reproducible: each refresh moves the engine's clock on by one refresh
            // interval, however long the frame took to draw, so frame N always shows the same moment.
            std::optional<host::SteppedClock> clock;
            if (headless) {
                cc_timeval now{};
                CCTime::gettimeofdayTessera(&now, nullptr);
                // The stepped clock starts from the current wall time and from then on moves only
                // when advanced below.
                clock.emplace(now.tv_sec, now.tv_usec);
            }
            const double refreshSeconds = 1.0 / host.refresh().refreshRate();
            unsigned long long done = 0;
            while (!controller.quitRequestedFlag() && !controller.gameEnded() &&
                   (frames == 0 || done < frames)) {
                // Each tap is matched against the number of frames already run, so a tap for frame
                // 0 is queued before the first turn. Several taps for one frame are pushed in list
                // order, and a tap for a frame past the last one run is never delivered.
                for (const RunTap& t : options.taps) {
                    if (t.frame == done)
                        host.events().pushTap(t.x, t.y);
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
                // This runs even when the read failed; an empty buffer leaves the loop with
                // nothing to do.
                for (size_t i = 3; i < rgba.size(); i += 4)
                    rgba[i] = 255;
                // A failed read and a failed write give the same message and the same status.
                if (!read || !host::writeRGBAPng(options.screenshot, surface->pixelWidth(),
                                                 surface->pixelHeight(), rgba)) {
                    std::fprintf(stderr, "tessera: the screenshot %s could not be written\n",
                                 options.screenshot.c_str());
                    status = 1;
                } else {
                    CCLogTagged(LogLevel::Info, "tessera", "screenshot %s (%d x %d)",
                                options.screenshot.c_str(), surface->pixelWidth(), surface->pixelHeight());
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
        // Done only after the director has ended, on both the launched and the failed-launch
        // paths.
        CCDirectorCaller::destroy();
    }
    // The sound events' kit outlives the run by design; its device is closed here rather than left to exit.
    host::closeEventKitStandIn();
    host::HostPlatform::install(nullptr);
    return status;
}

}  // namespace tessera
