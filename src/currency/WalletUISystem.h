#pragma once

#include <vector>

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/currency/CurrencyChangedSignal.h"
#include "src/currency/UIUpdate.h"
#include "src/currency/WalletUIView.h"
#include "src/currency/WalletsFacade.h"

namespace Modules::Currency {

// Rewrites every wallet text ("{0}": plain decimal digits, a minus sign for negatives, no grouping)
// in a frame that holds a CurrencyChangedSignal or a UIUpdate. All displays are rewritten, once per
// frame however many changes it had. It sees signals made earlier in the frame by systems that run
// before it, or between frames (UI events); later ones are gone before it runs again.
//
// A view naming a wallet the facade lacks is left as it is, with one error line per element.
class WalletUISystem final : public Engine::Ecs::IEcsRunSystem {
public:
    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_signal);
        in.Filter(_view);
        in.Filter(_uiUpdate);
        in.Shared(_wallets);
    }
    void Run() override;

private:
    void ReportMissingWallet(const IWalletUI& view);

    Engine::Ecs::EcsFilter<Engine::Ecs::Inc<CurrencyChangedSignal>>* _signal = nullptr;
    Engine::Ecs::EcsFilter<Engine::Ecs::Inc<WalletUIView>>* _view = nullptr;
    Engine::Ecs::EcsFilter<Engine::Ecs::Inc<UIUpdate>>* _uiUpdate = nullptr;
    WalletsFacade* _wallets = nullptr;
    std::vector<const IWalletUI*> _reported;
};

} // namespace Modules::Currency
