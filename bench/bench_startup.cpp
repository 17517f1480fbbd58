// Start-up time of the program against a minimal Qt dialog program: each is
// started RUNS times (alternately), shows its window and quits once it has
// been painted; the wall time of each whole process is taken.
//
//   build/default/bench/bench_startup [runs]        (default 11; needs a display)
//
// Target: the program's median at most 1.15 times the minimal program's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kTarget = 1.15;

double RunOnce(const std::string& program)
{
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const std::string folder = std::string(argv[0]).substr(0, std::string(argv[0]).rfind('/') + 1);
    const std::string probe = folder + "startup_probe";
    const std::string minimal = folder + "minimal_dialog";
    std::vector<double> program;
    std::vector<double> yardstick;
    for (int run = 0; run < runs + 1; ++run) {
        const double a = RunOnce(probe);
        const double b = RunOnce(minimal);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_startup: a run failed (is there a display?)\n");
            return 1;
        }
        if (run > 0) {  // the first pair warms the caches
            program.push_back(a);
            yardstick.push_back(b);
        }
    }
    const double ratio = Median(program) / Median(yardstick);
    std::printf("program to its main window: median %.1f ms\n", Median(program) * 1e3);
    std::printf("minimal dialog program:     median %.1f ms\n", Median(yardstick) * 1e3);
    std::printf("ratio %.2f (target <= %.2f)\n", ratio, kTarget);
    return ratio <= kTarget ? 0 : 1;
}
