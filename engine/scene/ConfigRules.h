#pragma once
// Rules a config asset makes of its own values once every field is read (a count within bounds, two
// lists that must match): what the field types alone cannot say. The content checker reports each
// broken rule with the asset's file; the code that uses the asset applies the same rules, so the
// checker accepts exactly what the game can run with.

#include <string>
#include <vector>

namespace Engine::Scene {

struct ConfigRuleProblem {
    std::string Pointer; // inside the asset's document: "/_totalWallets"
    std::string Message;
    bool operator==(const ConfigRuleProblem&) const = default;
};

class IConfigRules {
public:
    virtual ~IConfigRules() = default;
    // Appends every broken rule; nothing when the asset is sound.
    virtual void CheckRules(std::vector<ConfigRuleProblem>& out) const = 0;
};

} // namespace Engine::Scene
