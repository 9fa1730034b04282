/*
 * Pushes wallet balances into the on-screen texts. Run does nothing unless a change signal or a
 * refresh pulse exists, then looks up the wallet of each view and writes its number. Views without
 * a wallet go to ReportMissingWallet.
 */
#include "src/currency/WalletUISystem.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "src/currency/CurrencyLog.h"

namespace Modules::Currency {

void WalletUISystem::Run() {
    if (_signal->IsEmpty() && _uiUpdate->IsEmpty()) return;
    char digits[16]; // "-2147483648" fits
    for (int i : *_view) {
        IWalletUI* view = _view->Get<WalletUIView>(i).View;
        if (view == nullptr) continue;
        const Wallet* wallet = _wallets->Find(view->Wallet());
        if (wallet == nullptr) {
            ReportMissingWallet(*view);
            continue;
        }
        // to_chars adds no terminator, so the length comes from the end pointer: a balance of 250
        // gives a view of 3 characters.
        const auto written = std::to_chars(digits, digits + sizeof digits, wallet->Amount());
        view->SetText(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
    }
}

void WalletUISystem::ReportMissingWallet(const IWalletUI& view) {
    // Elements are remembered by address, so a view that stays wrong does not log again on each
    // refresh.
    if (std::find(_reported.begin(), _reported.end(), &view) != _reported.end()) return;
    _reported.push_back(&view);
    Engine::Core::Log::Error(std::string(LogTag) + "a WalletUI shows wallet " +
                             std::to_string(static_cast<int>(view.Wallet())) + ", but there are only " +
                             std::to_string(_wallets->Count()) + " wallets; its text is left unchanged");
}

} // namespace Modules::Currency
