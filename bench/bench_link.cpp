// What the link costs: the wall time of a 67-block write through the
// virtual keypad against its floor (68 worker passes of 10 ms), what the idle
// link wakes for and spends while nothing moves, and how soon it notices a
// keypad plugged in or pulled out. The idle and plug figures are measured
// twice, side by side: as the link runs, and with VELNO_LINK_POLL=1, the
// pass every 10 ms of systems that give no notice of device changes.
//
//   build/default/bench/bench_link write [runs]        (default 5 runs)
//   build/default/bench/bench_link idle [seconds]      (default 10 s a case)
//   build/default/bench/bench_link plug [rounds]       (default 20 rounds)
//
// Targets: the write at most 1.05 times its floor; idle, with the keypad
// present or absent, at most 1 wake-up a second over every thread of the
// program and at most 0.05 % of one core; a plug or an unplug noticed within
// 20 ms (median).
#include "model/device_reports.h"
#include "model/keyboard_config.h"
#include <velno/link_messages.h>
#include <velno/message_queue.h>
#include <velno/virtual_keypad.h>
#include <velno/zirel_interface.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits for `message`, dropping others; false after `timeout`.
bool WaitFor(velno::MessageQueue& window, velno::UINT message, std::chrono::milliseconds timeout,
             velno::WPARAM* wParam = nullptr)
{
    const auto deadline = Clock::now() + timeout;
    while (const std::optional<velno::PostedMessage> next = window.TakeUntil(deadline)) {
        if (next->message == message) {
            if (wParam != nullptr)
                *wParam = next->wParam;
            return true;
        }
    }
    return false;
}

// A folder of its own for the virtual keypad: the idle link wakes for every
// change in the state file's folder, and the temporary folder is a busy one.
std::filesystem::path BenchFolder()
{
    return std::filesystem::temp_directory_path() / ("velno-bench-" + std::to_string(getpid()));
}

std::filesystem::path VirtualKeypadFile()
{
    std::filesystem::create_directories(BenchFolder());
    const std::filesystem::path file = BenchFolder() / "keypad.state";
    std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
    setenv(velno::kVirtualKeypadVariable, file.c_str(), 1);
    return file;
}

int Write(int runs)
{
    const std::filesystem::path file = VirtualKeypadFile();
    velno::KeyboardConfig config;
    velno::InitDefaults(config);
    std::array<std::uint8_t, velno::kImageSize> image{};
    velno::PackDeviceReports(config, image);

    velno::MessageQueue window;
    velno::CZirelInterface link;
    link.Open(&window);
    if (!WaitFor(window, velno::WM_LINK_ONLINE, 5s)) {
        std::fprintf(stderr, "bench_link: the virtual keypad did not come on-line\n");
        return 1;
    }
    constexpr double Floor = 68 * 0.010;  // 67 blocks and the end report, one pass each
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        velno::WPARAM result = 0;
        if (!link.Write(&window, image.data(), int(velno::REPORT_COUNT))
            || !WaitFor(window, velno::WM_LINK_RESULT, 10s, &result) || result != velno::LINK_WRITE_DONE) {
            std::fprintf(stderr, "bench_link: write %d failed\n", run + 1);
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        std::printf("write %d: %.1f ms, %.3f x floor\n", run + 1, seconds.back() * 1e3, seconds.back() / Floor);
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("median write: %.1f ms = %.3f x the floor of %.0f ms (target <= 1.05)\n", median * 1e3, median / Floor,
                Floor * 1e3);
    link.Close();
    std::filesystem::remove(file);
    return median / Floor <= 1.05 ? 0 : 1;
}

// What every thread of this program has done so far: context switches
// (each one a wake-up, or a preemption) and nanoseconds on a processor.
struct ThreadTotals {
    long long switches = 0;
    long long nanoseconds = 0;
};

ThreadTotals Totals()
{
    ThreadTotals totals;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                totals.switches += std::atoll(line.substr(line.find(':') + 1).c_str());
        }
        std::ifstream schedstat(task.path() / "schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu)
            totals.nanoseconds += onCpu;
    }
    return totals;
}

void ChoosePolling(bool polling)
{
    if (polling)
        setenv("VELNO_LINK_POLL", "1", 1);
    else
        unsetenv("VELNO_LINK_POLL");
}

struct IdleFigures {
    double wakeUpsPerSecond = 0.0;
    double percentOfCore = 0.0;
};

// One idle link, its keypad plugged in or not, over `seconds`.
IdleFigures IdleCase(const std::string& backend, bool present, bool polling, int seconds)
{
    ChoosePolling(polling);
    std::optional<std::filesystem::path> file;
    if (backend == "virtual") {
        file = VirtualKeypadFile();
        if (!present)
            std::filesystem::remove(*file);
    } else {
        unsetenv(velno::kVirtualKeypadVariable);
    }
    velno::MessageQueue window;
    velno::CZirelInterface link;
    link.Open(&window);
    if (present && !WaitFor(window, velno::WM_LINK_ONLINE, 2s))
        std::fprintf(stderr, "bench_link: the keypad did not come on-line\n");
    // Whatever follows the start settles first, the watches on the
    // devices' folders (set a second in) among it.
    std::this_thread::sleep_for(1500ms);

    const ThreadTotals before = Totals();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const ThreadTotals after = Totals();
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    link.Close();
    if (file)
        std::filesystem::remove(*file);
    return {double(after.switches - before.switches) / wall,
            double(after.nanoseconds - before.nanoseconds) / 1e9 / wall * 100.0};
}

int Idle(int seconds)
{
    struct Case {
        const char* backend;
        bool present;
    };
    const Case cases[] = {{"virtual", true}, {"virtual", false}, {"hidapi", false}};
    bool met = true;
    std::printf("%-28s %22s %22s\n", "idle link, over every thread", "as it runs", "polling every 10 ms");
    for (const Case& c : cases) {
        const IdleFigures figures = IdleCase(c.backend, c.present, false, seconds);
        const IdleFigures polled = IdleCase(c.backend, c.present, true, seconds);
        const std::string name = std::string(c.backend) + (c.present ? ", keypad present" : ", keypad absent");
        std::printf("%-28s %7.2f wake-ups/s %5.3f %% %7.2f wake-ups/s %5.3f %%\n", name.c_str(),
                    figures.wakeUpsPerSecond, figures.percentOfCore, polled.wakeUpsPerSecond, polled.percentOfCore);
        met = met && figures.wakeUpsPerSecond <= 1.0 && figures.percentOfCore <= 0.05;
    }
    std::printf("targets: <= 1 wake-up/s and <= 0.05 %% of one core: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}

// How long the link takes to post on-line after the state file appears and
// off-line after it goes, as medians over `rounds`.
std::pair<double, double> PlugMedians(bool polling, int rounds)
{
    ChoosePolling(polling);
    const std::filesystem::path file = VirtualKeypadFile();
    std::filesystem::remove(file);
    velno::MessageQueue window;
    velno::CZirelInterface link;
    link.Open(&window);
    std::this_thread::sleep_for(200ms);
    std::vector<double> plug;
    std::vector<double> unplug;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        std::ofstream(file, std::ios::binary).flush();
        if (!WaitFor(window, velno::WM_LINK_ONLINE, 2s))
            std::fprintf(stderr, "bench_link: no on-line in round %d\n", round + 1);
        plug.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Idle again before the keypad goes.
        std::this_thread::sleep_for(300ms);
        start = Clock::now();
        std::filesystem::remove(file);
        if (!WaitFor(window, velno::WM_LINK_OFFLINE, 2s))
            std::fprintf(stderr, "bench_link: no off-line in round %d\n", round + 1);
        unplug.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(300ms);
    }
    link.Close();
    std::sort(plug.begin(), plug.end());
    std::sort(unplug.begin(), unplug.end());
    return {plug[plug.size() / 2], unplug[unplug.size() / 2]};
}

int Plug(int rounds)
{
    const auto [plug, unplug] = PlugMedians(false, rounds);
    const auto [polledPlug, polledUnplug] = PlugMedians(true, rounds);
    std::printf("%-24s %12s %20s\n", "noticed (median)", "as it runs", "polling every 10 ms");
    std::printf("%-24s %9.1f ms %17.1f ms\n", "plugged in", plug, polledPlug);
    std::printf("%-24s %9.1f ms %17.1f ms\n", "pulled out", unplug, polledUnplug);
    const bool met = plug <= 20.0 && unplug <= 20.0;
    std::printf("target: within 20 ms: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    int status = 2;
    if (mode == "write")
        status = Write(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
    else if (mode == "idle")
        status = Idle(argc > 2 ? std::max(1, std::atoi(argv[2])) : 10);
    else if (mode == "plug")
        status = Plug(argc > 2 ? std::max(1, std::atoi(argv[2])) : 20);
    else
        std::fprintf(stderr, "usage: bench_link write [runs] | idle [seconds] | plug [rounds]\n");
    std::error_code ignored;
    std::filesystem::remove_all(BenchFolder(), ignored);
    return status;
}
