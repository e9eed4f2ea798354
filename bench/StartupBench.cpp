// Start-up of the sample game to its first presented frame, headless, on the default device.
// The engine's singletons live once per process, so every start runs in a child process of its own:
// - LaunchToFirstFrame: in the child, from making the device stand-ins to the first frame the GL surface
//   presented (launch, folders, search paths, Lua state, bindings, gamemain.lua, first draw);
// - WholeProgram: the tessera program run for one frame, from spawn to exit (adds loading the program,
//   the EGL/Mesa set-up and the shutdown).
// Each start gets a fresh writable folder, as on a first launch.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>

#include "Classes/AppDelegate.h"
#include "platform/AppController.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/EAGLView.h"
#include "platform/HostRunLoop.h"
#include "platform/host/interfaces/HostPlatform.h"

extern char** environ;

using namespace tessera;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path freshWritableFolder() {
    static int n = 0;
    fs::path p = fs::temp_directory_path() /
                 ("tessera-startup-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void silence() {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
}

// Runs in the child: answers the seconds to the first presented frame, or a negative number on failure.
double launchToFirstFrame(const std::string& writable) {
    const Clock::time_point start = Clock::now();
    host::HostPlatform::install(host::HostPlatform::createHeadless(host::DeviceProfile::fromSettings()));
    CCFileUtilsLinux::setBundleFolder(TESSERA_SAMPLE_GAME);
    CCFileUtilsLinux::setWritableFolder(writable);
    AppDelegate application;
    AppController controller;
    if (!controller.didFinishLaunchingWithOptions())
        return -1;
    HostRunLoop loop(controller);
    for (int turns = 0; turns < 10 && controller.glView()->surface()->presentedFrames() == 0; ++turns)
        loop.turn();
    if (controller.glView()->surface()->presentedFrames() == 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void LaunchToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const std::string writable = freshWritableFolder().string();
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            silence();
            double seconds = launchToFirstFrame(writable);
            (void)!write(fds[1], &seconds, sizeof seconds);
            _exit(0);  // the figure is taken; the shutdown is not part of it
        }
        close(fds[1]);
        double seconds = -1;
        ssize_t got = read(fds[0], &seconds, sizeof seconds);
        close(fds[0]);
        waitpid(child, nullptr, 0);
        fs::remove_all(writable);
        if (got != sizeof seconds || seconds < 0) {
            state.SkipWithError("the sample game did not present a frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(LaunchToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void WholeProgram(benchmark::State& state) {
    for (auto _ : state) {
        const std::string writable = freshWritableFolder().string();
        const char* argv[] = {
            TESSERA_PROGRAM, TESSERA_SAMPLE_GAME, writable.c_str(), "--headless", "--frames", "1", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const Clock::time_point start = Clock::now();
        pid_t child = 0;
        int status = -1;
        if (posix_spawn(&child, TESSERA_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ) == 0)
            waitpid(child, &status, 0);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        posix_spawn_file_actions_destroy(&actions);
        fs::remove_all(writable);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the tessera program failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(WholeProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
