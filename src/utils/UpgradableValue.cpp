/*
 * Looks up a number by level and extends the table past its end by repeated multiplication. The
 * table can be edited entry by entry or replaced from text through ParseFloats.
 */
#include "src/utils/UpgradableValue.h"

#include <cmath>

#include "engine/core/Log.h"

namespace Modules::Utils {

float UpgradableValue::Value(int level) const {
    if (_values.empty()) {
        Engine::Core::Log::Error("<color=darkblue>Utils:</color> UpgradableValue has an empty table; value 0 used");
        return 0.0f;
    }
    if (level < 0) {
        Engine::Core::Log::Error("<color=darkblue>Utils:</color> UpgradableValue asked for negative level " +
                                 std::to_string(level) + "; level 0 used");
        level = 0;
    }
    const auto count = static_cast<int>(_values.size());
    if (level < count) {
        return _values[static_cast<std::size_t>(level)];
    }
    // The first level past the table already gets one step: with 10, 20, 30 and a rate of 1.5,
    // level 3 gives 30 * 1.5 = 45 and level 4 gives 67.5.
    const auto levelsPast = static_cast<float>(level - count + 1);
    return _values.back() * std::pow(_valueIncreaseRate, levelsPast);
}

void UpgradableValue::AddValue(float value) { _values.push_back(value); }

void UpgradableValue::DeleteValue(std::size_t index) {
    if (index >= _values.size()) {
        Engine::Core::Log::Error("<color=darkblue>Utils:</color> UpgradableValue cannot delete entry " +
                                 std::to_string(index) + " of a table of " + std::to_string(_values.size()));
        return;
    }
    _values.erase(_values.begin() + static_cast<std::ptrdiff_t>(index));
}

std::optional<NumberFormatError> UpgradableValue::ValuesFromString() {
    FloatsParseResult parsed = ParseFloats(_valuesRange, "_valuesRange");
    // Moved in before the error is looked at, so a caller that gets an error must not count on the
    // old table.
    _values = std::move(parsed.Values);
    return std::move(parsed.Error);
}

} // namespace Modules::Utils
