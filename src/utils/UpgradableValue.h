#pragma once
// A number that grows with an upgrade level: an explicit table for the first levels, then the last
// table value times a rate per level past the end. Configuration asset.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "src/utils/FloatText.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"

namespace Modules::Utils {

class UpgradableValue : public Engine::Scene::ConfigAsset {
public:
    UpgradableValue() = default;
    UpgradableValue(std::vector<float> values, float valueIncreaseRate)
        : _values(std::move(values)), _valueIncreaseRate(valueIncreaseRate) {}

    // level < table length: the table entry; past it: last entry * rate ^ (level - length + 1), the
    // power in float. An empty table or a negative level logs an error and gives 0 / level 0.
    [[nodiscard]] float Value(int level) const;

    void AddValue(float value);
    // Removes the entry at `index`, the rest move up. An index outside the table logs an error and
    // changes nothing.
    void DeleteValue(std::size_t index);

    // Rebuilds the table from the text in `_valuesRange` (see FloatText.h). On a format error the
    // table has already been replaced: the pieces before the bad one, zeros for the rest.
    [[nodiscard]] std::optional<NumberFormatError> ValuesFromString();

    [[nodiscard]] const std::vector<float>& Values() const { return _values; }
    void SetValues(std::vector<float> values) { _values = std::move(values); }
    [[nodiscard]] float ValueIncreaseRate() const { return _valueIncreaseRate; }
    void SetValueIncreaseRate(float rate) { _valueIncreaseRate = rate; }
    [[nodiscard]] const std::string& ValuesRange() const { return _valuesRange; }
    void SetValuesRange(std::string text) { _valuesRange = std::move(text); }

    static void Describe(Engine::Scene::TypeDesc<UpgradableValue>& d) {
        d.Field("_values", &UpgradableValue::_values)
            .Field("_valueIncreaseRate", &UpgradableValue::_valueIncreaseRate)
            .Field("_valuesRange", &UpgradableValue::_valuesRange);
    }

private:
    // Stored fields, in asset order.
    std::vector<float> _values;
    float _valueIncreaseRate = 1.0f;
    std::string _valuesRange;
};

} // namespace Modules::Utils
