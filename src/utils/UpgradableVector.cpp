/*
 * Looks up a vector by level and extends the table past its end component by component. Text input
 * comes as separate y and z lists, which are both parsed before the table is touched.
 */
#include "src/utils/UpgradableVector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Modules::Utils {

using Engine::Core::Vector3;

Vector3 UpgradableVector::Value(int level) const {
    if (_values.empty()) {
        Engine::Core::Log::Error("<color=darkblue>Utils:</color> UpgradableVector has an empty table; zero used");
        return Vector3::Zero();
    }
    if (level < 0) {
        Engine::Core::Log::Error("<color=darkblue>Utils:</color> UpgradableVector asked for negative level " +
                                 std::to_string(level) + "; level 0 used");
        level = 0;
    }
    const auto count = static_cast<int>(_values.size());
    if (level < count) {
        return _values[static_cast<std::size_t>(level)];
    }
    // With three entries, level 4 gives 2: a last entry of (0, 10, 4) and a rate of (1, 2, 0.5)
    // become (0, 40, 1).
    const auto levelsPast = static_cast<float>(level - count + 1);
    return OneByOneMultiplication(_values.back(), VectorPow(_valueIncreaseRate, levelsPast));
}

void UpgradableVector::AddValue(Vector3 value) { _values.push_back(value); }

void UpgradableVector::DeleteValue(std::size_t index) {
    if (index >= _values.size()) {
        Engine::Core::Log::Error("<color=darkblue>Utils:</color> UpgradableVector cannot delete entry " +
                                 std::to_string(index) + " of a table of " + std::to_string(_values.size()));
        return;
    }
    _values.erase(_values.begin() + static_cast<std::ptrdiff_t>(index));
}

std::optional<NumberFormatError> UpgradableVector::ValuesFromString() {
    // The y text is read first, so when both are bad only its error is reported.
    FloatsParseResult ys = ParseFloats(_YValuesRange, "_YValuesRange");
    if (!ys.Ok()) {
        return std::move(ys.Error);
    }
    FloatsParseResult zs = ParseFloats(_ZValuesRange, "_ZValuesRange");
    if (!zs.Ok()) {
        return std::move(zs.Error);
    }
    // A successful conversion has at least one number per text (an empty text is an empty piece).
    const std::size_t count = std::max(ys.Values.size(), zs.Values.size());
    std::vector<Vector3> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The index stops at the end of the shorter list: y "1 2 3" with z "10 20" gives (0, 1,
        // 10), (0, 2, 20) and (0, 3, 20). The - 1 needs a non-empty list.
        values[i] = {0.0f, ys.Values[std::min(i, ys.Values.size() - 1)], zs.Values[std::min(i, zs.Values.size() - 1)]};
    }
    _values = std::move(values);
    return std::nullopt;
}

FloatsParseResult UpgradableVector::FloatsFromString(std::string_view input) { return ParseFloats(input); }

// std::pow gives NaN for a negative component with a fractional degree; Value passes whole numbers
// only.
Vector3 UpgradableVector::VectorPow(Vector3 vector, float degree) {
    return {std::pow(vector.x, degree), std::pow(vector.y, degree), std::pow(vector.z, degree)};
}

Vector3 UpgradableVector::OneByOneMultiplication(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

} // namespace Modules::Utils
