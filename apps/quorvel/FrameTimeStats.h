#pragma once
// Frame times of a run in bounded memory: the count and the largest exactly, the median and the
// percentiles from a fixed histogram of logarithmic buckets 1% wide (1 µs to 100 s). A run of any
// length keeps the same 15 KB, where a list of every frame grows 8 bytes a frame for ever.

#include <array>
#include <cstdint>

namespace Quorvel::App {

class FrameTimeStats {
public:
    // Bucket i holds times in [MinMs * Growth^i, MinMs * Growth^(i+1)); below MinMs falls in the
    // first bucket, above MaxMs in the last (the exact largest is kept apart).
    static constexpr double MinMs = 1e-3;
    static constexpr double MaxMs = 1e5;
    static constexpr double Growth = 1.01;
    static constexpr int Buckets = 1852; // ceil(ln(MaxMs / MinMs) / ln(Growth))

    void Add(double milliseconds);

    std::int64_t Count() const { return _count; }
    // 0 without samples.
    double Max() const { return _count > 0 ? _max : 0.0; }
    double Min() const { return _count > 0 ? _min : 0.0; }
    // Nearest rank: the smallest time with at least `p` of the samples at or below it, to within
    // one bucket (1%), never outside the smallest and largest seen. 0 without samples.
    double Percentile(double p) const;
    double Median() const { return Percentile(0.5); }

private:
    std::array<std::int64_t, Buckets> _counts{};
    std::int64_t _count = 0;
    double _min = 0.0;
    double _max = 0.0;
};

} // namespace Quorvel::App
