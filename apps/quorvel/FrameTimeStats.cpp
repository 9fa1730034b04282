#include "apps/quorvel/FrameTimeStats.h"

#include <algorithm>
#include <cmath>

namespace Quorvel::App {

namespace {

int BucketOf(double milliseconds) {
    if (!(milliseconds > FrameTimeStats::MinMs)) return 0; // also NaN
    const double index = std::log(milliseconds / FrameTimeStats::MinMs) / std::log(FrameTimeStats::Growth);
    return std::clamp(static_cast<int>(index), 0, FrameTimeStats::Buckets - 1);
}

} // namespace

void FrameTimeStats::Add(double milliseconds) {
    if (std::isnan(milliseconds)) return;
    if (_count == 0 || milliseconds < _min) _min = milliseconds;
    if (_count == 0 || milliseconds > _max) _max = milliseconds;
    ++_counts[static_cast<std::size_t>(BucketOf(milliseconds))];
    ++_count;
}

double FrameTimeStats::Percentile(double p) const {
    if (_count == 0) return 0.0;
    const auto rank = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(_count))), 1,
        _count);
    // The ends are kept exactly.
    if (rank == 1) return _min;
    if (rank == _count) return _max;
    std::int64_t seen = 0;
    for (int i = 0; i < Buckets; ++i) {
        seen += _counts[static_cast<std::size_t>(i)];
        if (seen < rank) continue;
        // The bucket's geometric middle, clamped to what was seen (a bucket holding only the
        // smallest or the largest sample answers it exactly).
        const double middle = MinMs * std::pow(Growth, static_cast<double>(i) + 0.5);
        return std::clamp(middle, _min, _max);
    }
    return _max;
}

} // namespace Quorvel::App
