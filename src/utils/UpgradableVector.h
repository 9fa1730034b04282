#pragma once
// A three-component vector that grows with an upgrade level: an explicit table for the first
// levels, then the last entry times a per-component rate per level past the end. Configuration
// asset. The text forms cover y and z only; x of a table built from text is 0.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "src/utils/FloatText.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"

namespace Modules::Utils {

class UpgradableVector : public Engine::Scene::ConfigAsset {
public:
    using Vector3 = Engine::Core::Vector3;

    UpgradableVector() = default;
    UpgradableVector(std::vector<Vector3> values, Vector3 valueIncreaseRate)
        : _values(std::move(values)), _valueIncreaseRate(valueIncreaseRate) {}

    // level < table length: the table entry; past it, with p = level - length + 1:
    // (last.x * rate.x ^ p, last.y * rate.y ^ p, last.z * rate.z ^ p). An empty table or a negative
    // level logs an error and gives zero / level 0.
    [[nodiscard]] Vector3 Value(int level) const;

    void AddValue(Vector3 value);
    // Removes the entry at `index`; an index outside the table logs an error and changes nothing.
    void DeleteValue(std::size_t index);

    // Rebuilds the table from `_YValuesRange` and `_ZValuesRange`: as many entries as the longer
    // list, the shorter one repeating its last number, x = 0. On a format error in either text the
    // old table stays.
    [[nodiscard]] std::optional<NumberFormatError> ValuesFromString();

    // The shared text conversion (FloatText.h).
    [[nodiscard]] static FloatsParseResult FloatsFromString(std::string_view input);
    [[nodiscard]] static Vector3 VectorPow(Vector3 vector, float degree);
    [[nodiscard]] static Vector3 OneByOneMultiplication(Vector3 a, Vector3 b);

    [[nodiscard]] const std::vector<Vector3>& Values() const { return _values; }
    void SetValues(std::vector<Vector3> values) { _values = std::move(values); }
    [[nodiscard]] Vector3 ValueIncreaseRate() const { return _valueIncreaseRate; }
    void SetValueIncreaseRate(Vector3 rate) { _valueIncreaseRate = rate; }
    [[nodiscard]] const std::string& YValuesRange() const { return _YValuesRange; }
    void SetYValuesRange(std::string text) { _YValuesRange = std::move(text); }
    [[nodiscard]] const std::string& ZValuesRange() const { return _ZValuesRange; }
    void SetZValuesRange(std::string text) { _ZValuesRange = std::move(text); }

    static void Describe(Engine::Scene::TypeDesc<UpgradableVector>& d) {
        d.Field("_values", &UpgradableVector::_values)
            .Field("_valueIncreaseRate", &UpgradableVector::_valueIncreaseRate)
            .Field("_YValuesRange", &UpgradableVector::_YValuesRange)
            .Field("_ZValuesRange", &UpgradableVector::_ZValuesRange);
    }

private:
    // Stored fields, in asset order.
    std::vector<Vector3> _values;
    Vector3 _valueIncreaseRate = Vector3::One();
    std::string _YValuesRange;
    std::string _ZValuesRange;
};

} // namespace Modules::Utils
