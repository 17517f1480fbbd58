// What the link costs: the wall time of a 67-block write through the
// virtual keypad against its floor (68 worker passes of 10 ms), and the CPU
// the idle worker uses while it keeps a keypad open.
//
//   build/default/bench/bench_link write [runs]          (default 5 runs)
//   build/default/bench/bench_link idle virtual|hidapi [seconds]   (default 10 s)
//
// Targets: the write at most 1.10 times its floor; the idle worker at most
// 0.5 % of one core.
#include "model/device_reports.h"
#include "model/keyboard_config.h"
#include <velno/link_messages.h>
#include <velno/message_queue.h>
#include <velno/zirel_interface.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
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

std::filesystem::path VirtualKeypadFile()
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "velno-bench-keypad.state";
    std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
    setenv("VELNO_VIRTUAL_KEYPAD", file.c_str(), 1);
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
    std::printf("median write: %.1f ms = %.3f x the floor of %.0f ms (target <= 1.10)\n", median * 1e3, median / Floor,
                Floor * 1e3);
    link.Close();
    std::filesystem::remove(file);
    return median / Floor <= 1.10 ? 0 : 1;
}

int Idle(const std::string& backend, int seconds)
{
    std::optional<std::filesystem::path> file;
    if (backend == "virtual")
        file = VirtualKeypadFile();
    else
        unsetenv("VELNO_VIRTUAL_KEYPAD");

    velno::MessageQueue window;
    velno::CZirelInterface link;
    link.Open(&window);
    const bool online = WaitFor(window, velno::WM_LINK_ONLINE, 2s);
    std::printf("%s backend, keypad %s\n", backend.c_str(), online ? "on-line" : "not present");

    const std::clock_t cpuStart = std::clock();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const double percent = cpu / wall * 100.0;
    std::printf("idle worker: %.3f s CPU over %.1f s = %.3f %% of one core (target <= 0.5 %%)\n", cpu, wall, percent);
    link.Close();
    if (file)
        std::filesystem::remove(*file);
    return percent <= 0.5 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write")
        return Write(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
    if (mode == "idle" && argc > 2)
        return Idle(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 10);
    std::fprintf(stderr, "usage: bench_link write [runs] | idle virtual|hidapi [seconds]\n");
    return 2;
}
