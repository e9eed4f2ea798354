// The sprites scene through the real program, each figure beside its floor from the same run:
// - frames: 10,000 moving 32 x 32 sprites at 640 x 960 (bench/games/sprites), moved by a Lua loop calling
//   sprite:setPosition(x, y) and by actions, run by `tessera --headless`, against the raw GLES2 program
//   scene_floor (bench/SceneFloor.cpp) with and without the tessera program's heap setting, and with its heap
//   setting and the depth test the director's GL defaults leave on (the program's own raster work per pixel),
//   finishing each frame and, as the program's headless present does, keeping one frame in flight;
// - start-up: spawn to exit of a one-frame run of an empty game (bench/games/empty) against the floor's own
//   EGL and shader set-up with one presented frame;
// - peak memory of every run (the child's maximum resident set, as /usr/bin/time -f %M reports it).
// Runs alternate within each round, so a change in the machine's load touches all of them alike; the table
// shows medians over the rounds with their spread, and each frame ratio as the median of the rounds' own
// ratios. Ratios within one run are what counts.
//
//   scene_bench [--rounds R] [--frames N] [--warmup W] [--starts S] [--program TESSERA] [--luajit TESSERA]
//               [--peer "COMMAND ARGS"]
//
// --luajit adds the Lua-driven scene run by a tessera program built with TESSERA_LUAJIT=ON. --peer adds any
// other program that draws the same scene and logs the same "scene:" line (words split on spaces; it gets
// TESSERA_BENCH_FRAMES and TESSERA_BENCH_WARMUP like the game).
// Run it pinned away from the timing cores: taskset -c 2-7 build/release/bench/scene_bench
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Run {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::string> env;  // NAME=value added to the benchmark's own environment
    bool scene = false;            // logs a "scene:" line with its frame figures
};

struct Result {
    bool ok = false;
    double wallMs = 0, updateMs = 0, frameMs = 0, peakMb = 0;
};

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double field(const std::string& line, const char* key) {
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + std::strlen(key));
}

Result runOnce(const Run& run, const fs::path& scratch) {
    Result r;
    const fs::path log = scratch / "child.log";
    const fs::path writable = scratch / "writable";
    fs::remove_all(writable);
    fs::create_directories(writable);

    std::vector<std::string> args = run.argv;
    for (std::string& a : args)
        if (a == "@WRITABLE")
            a = writable.string();
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    for (const std::string& extra : run.env) {
        const std::string name = extra.substr(0, extra.find('=') + 1);
        envStrings.erase(
            std::remove_if(envStrings.begin(), envStrings.end(),
                           [&](const std::string& s) { return s.compare(0, name.size(), name) == 0; }),
            envStrings.end());
        envStrings.push_back(extra);
    }
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    int status = -1;
    struct rusage usage {};
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        wait4(child, &status, 0, &usage);
    r.wallMs = std::chrono::duration<double>(Clock::now() - start).count() * 1000;
    posix_spawn_file_actions_destroy(&actions);
    r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;

    std::ifstream in(log);
    std::string line, sceneLine;
    while (std::getline(in, line))
        if (line.find("scene: ") != std::string::npos)
            sceneLine = line;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (r.ok && run.scene) {
        r.updateMs = field(sceneLine, "update_ms=");
        r.frameMs = field(sceneLine, "frame_ms=");
        r.ok = r.updateMs >= 0 && r.frameMs > 0;
    }
    if (!r.ok) {
        std::fprintf(stderr, "scene_bench: %s failed (status %d); its output:\n", run.name.c_str(), status);
        std::ifstream again(log);
        std::fprintf(stderr, "%s\n", std::string(std::istreambuf_iterator<char>(again), {}).c_str());
    }
    return r;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spread(std::vector<double> v) {
    Spread s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.low = v.front();
    s.high = v.back();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

std::string figure(const Spread& s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%7.2f (%.2f-%.2f)", s.median, s.low, s.high);
    return buf;
}

std::string ratio(double a, double b) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5.2fx", b > 0 ? a / b : 0.0);
    return buf;
}

int count(const char* option, const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end || n < 1 || n > 100000) {
        std::fprintf(stderr, "scene_bench: %s \"%s\" is not a positive count\n", option, text);
        std::exit(2);
    }
    return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3, frames = 300, warmup = 30, starts = 5;
    std::string program = TESSERA_PROGRAM, luajit, peer;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "usage: scene_bench [--rounds R] [--frames N] [--warmup W] [--starts S] "
                                 "[--program TESSERA] [--luajit TESSERA] [--peer \"COMMAND ARGS\"]\n");
            return 2;
        }
        const char* v = argv[++i];
        if (a == "--rounds")
            rounds = count(argv[i - 1], v);
        else if (a == "--frames")
            frames = count(argv[i - 1], v);
        else if (a == "--warmup")
            warmup = count(argv[i - 1], v);
        else if (a == "--starts")
            starts = count(argv[i - 1], v);
        else if (a == "--program")
            program = v;
        else if (a == "--luajit")
            luajit = v;
        else if (a == "--peer")
            peer = v;
        else {
            std::fprintf(stderr, "scene_bench: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    const std::string floor = TESSERA_SCENE_FLOOR, games = TESSERA_BENCH_GAMES;
    const std::string n = std::to_string(frames), w = std::to_string(warmup);
    // The program counts its frames from the first; the game logs after warm-up + timed + 1 of them.
    const std::string programFrames = std::to_string(frames + warmup + 2);
    const std::vector<std::string> sceneEnv = {"TESSERA_BENCH_FRAMES=" + n, "TESSERA_BENCH_WARMUP=" + w};
    auto game = [&](const std::string& name, const std::string& tessera, const char* scene) {
        Run r{name,
              {tessera, games + "/sprites", "@WRITABLE", "--headless", "--frames", programFrames},
              sceneEnv,
              true};
        r.env.push_back(std::string("TESSERA_BENCH_SCENE=") + scene);
        return r;
    };
    std::vector<Run> frameRuns = {
        {"floor, heap kept", {floor, "--frames", n, "--warmup", w, "--keep-heap"}, {}, true},
        {"floor, heap trimmed", {floor, "--frames", n, "--warmup", w}, {}, true},
        {"floor, heap, depth test",
         {floor, "--frames", n, "--warmup", w, "--keep-heap", "--depth-test"},
         {},
         true},
        {"floor, depth, pipelined",
         {floor, "--frames", n, "--warmup", w, "--keep-heap", "--depth-test", "--pipelined"},
         {},
         true},
        game("Lua-driven (Lua 5.1)", program, "lua"),
    };
    if (!luajit.empty())
        frameRuns.push_back(game("Lua-driven (LuaJIT)", luajit, "lua"));
    frameRuns.push_back(game("action-driven", program, "actions"));
    if (!peer.empty()) {
        Run r{"peer", {}, sceneEnv, true};
        std::istringstream words(peer);
        for (std::string word; words >> word;)
            r.argv.push_back(word);
        frameRuns.push_back(r);
    }
    const std::vector<Run> startRuns = {
        {"floor EGL + shader set-up", {floor, "--startup"}, {}, false},
        {"empty game, one frame",
         {program, games + "/empty", "@WRITABLE", "--headless", "--frames", "1"},
         {},
         false},
    };

    const fs::path scratch = fs::temp_directory_path() / ("tessera-scene-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const std::string loadBefore = loadAverage();
    std::map<std::string, std::vector<Result>> results;
    for (int round = 0; round < rounds; ++round) {
        for (const Run& run : frameRuns)
            results[run.name].push_back(runOnce(run, scratch));
        for (int s = 0; s < starts; ++s)
            for (const Run& run : startRuns)
                results[run.name].push_back(runOnce(run, scratch));
        std::fprintf(stderr, "scene_bench: round %d of %d done\n", round + 1, rounds);
    }
    fs::remove_all(scratch);

    auto pick = [&](const std::string& name, double Result::*member) {
        std::vector<double> v;
        for (const Result& r : results[name])
            if (r.ok)
                v.push_back(r.*member);
        return spread(v);
    };
    const char* cacheOff = std::getenv("MESA_SHADER_CACHE_DISABLE");
    std::printf("scene_bench: %d rounds, %d timed frames after %d warm-up, %d starts a round; "
                "load average %s before, %s after; Mesa shader cache %s\n",
                rounds, frames, warmup, starts, loadBefore.c_str(), loadAverage().c_str(),
                cacheOff && *cacheOff ? "disabled" : "on");
    std::printf("medians over the rounds (lowest-highest)\n\n");
    // A frame ratio is the median of the rounds' own ratios: runs of one round share the machine's state,
    // which drifts between rounds. The program draws with the depth test on, so its frames count against
    // the floor that does too; the plain floor shows what that test costs. The program's headless present
    // keeps one frame in flight, so the pipelined floor is its like-for-like floor.
    auto roundRatio = [&](const std::string& name, const std::string& floorName) {
        const std::vector<Result>& a = results[name];
        const std::vector<Result>& b = results[floorName];
        std::vector<double> v;
        for (size_t r = 0; r < a.size() && r < b.size(); ++r)
            if (a[r].ok && b[r].ok && b[r].frameMs > 0)
                v.push_back(a[r].frameMs / b[r].frameMs);
        return ratio(spread(v).median, 1);
    };
    std::printf("%-24s %-24s %-24s %-9s %-9s %-11s %s\n", "frames", "update ms", "frame ms", "to floor",
                "to depth", "to piped", "peak MB");
    for (const Run& run : frameRuns) {
        std::printf(
            "%-24s %-24s %-24s %-9s %-9s %-11s %s\n", run.name.c_str(),
            figure(pick(run.name, &Result::updateMs)).c_str(),
            figure(pick(run.name, &Result::frameMs)).c_str(), roundRatio(run.name, frameRuns[0].name).c_str(),
            roundRatio(run.name, frameRuns[2].name).c_str(), roundRatio(run.name, frameRuns[3].name).c_str(),
            figure(pick(run.name, &Result::peakMb)).c_str());
    }
    if (!luajit.empty()) {
        const double lua = pick("Lua-driven (Lua 5.1)", &Result::updateMs).median;
        const double jit = pick("Lua-driven (LuaJIT)", &Result::updateMs).median;
        std::printf("Lua-driven update, LuaJIT to Lua 5.1: %s\n", ratio(jit, lua).c_str());
    }
    const double floorStart = pick(startRuns[0].name, &Result::wallMs).median;
    std::printf("\n%-28s %-24s %-9s %s\n", "start-up (spawn to exit)", "ms", "to floor", "peak MB");
    for (const Run& run : startRuns) {
        const Spread wall = pick(run.name, &Result::wallMs);
        std::printf("%-28s %-24s %-9s %s\n", run.name.c_str(), figure(wall).c_str(),
                    ratio(wall.median, floorStart).c_str(), figure(pick(run.name, &Result::peakMb)).c_str());
    }
    for (const auto& [name, list] : results)
        for (const Result& r : list)
            if (!r.ok)
                return 1;
    return 0;
}
