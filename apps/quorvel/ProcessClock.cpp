#include "apps/quorvel/ProcessClock.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <ctime>
#include <unistd.h>
#endif

namespace Quorvel::App {
namespace {

using Clock = std::chrono::steady_clock;

// How old the process already is, in milliseconds, or 0 where that is unknown.
double AgeNow() {
#if defined(__linux__)
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces; the fields after it are plain numbers.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Field 22 (start time, clock ticks after boot) is the 20th after the name.
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    timespec boot{};
    if (fields.fail() || ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return 0.0;
    const double startMs = std::stod(field) * 1000.0 / static_cast<double>(ticks);
    const double nowMs = static_cast<double>(boot.tv_sec) * 1000.0 + static_cast<double>(boot.tv_nsec) / 1e6;
    return nowMs > startMs ? nowMs - startMs : 0.0;
#else
    return 0.0;
#endif
}

struct Origin {
    Clock::time_point At = Clock::now();
    double AgeMs = AgeNow();
};

const Origin& ProcessOrigin() {
    static const Origin origin;
    return origin;
}

// Taken during static initialisation, before main.
const Origin& originAtLoad = ProcessOrigin();

} // namespace

double MillisecondsSinceProcessStart() {
    const Origin& origin = ProcessOrigin();
    return origin.AgeMs + std::chrono::duration<double, std::milli>(Clock::now() - origin.At).count();
}

} // namespace Quorvel::App
