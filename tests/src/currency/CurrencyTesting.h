#pragma once
// Shared pieces of the currency tests: a real preference store in a scratch folder that can be
// reopened as a restart of the game would, and a text label standing in for a screen's WalletUI.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/PlatformPrefs.h"
#include "src/currency/WalletUIView.h"

namespace Modules::Currency::Testing {

class PrefsFolder {
public:
    PrefsFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-currency-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        _folder = pattern;
        _prefs = std::make_unique<Engine::Prefs::PlatformPrefs>(_folder);
    }
    ~PrefsFolder() {
        _prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

    Engine::Prefs::PlatformPrefs& Prefs() { return *_prefs; }
    // Closes the store and opens the file again: what the next launch finds.
    Engine::Prefs::PlatformPrefs& Restart() {
        _prefs.reset();
        _prefs = std::make_unique<Engine::Prefs::PlatformPrefs>(_folder);
        return *_prefs;
    }
    // A second store on the file while the first lives: it sees only what has been flushed.
    std::unique_ptr<Engine::Prefs::PlatformPrefs> OpenSecond() const {
        return std::make_unique<Engine::Prefs::PlatformPrefs>(_folder);
    }

private:
    std::filesystem::path _folder;
    std::unique_ptr<Engine::Prefs::PlatformPrefs> _prefs;
};

// What a WalletUI element does with its text, recorded.
class TextLabel final : public IWalletUI {
public:
    explicit TextLabel(WalletType shows) : _shows(shows) {}
    WalletType Wallet() const override { return _shows; }
    void SetText(std::string_view text) override {
        Text = text;
        ++Writes;
    }

    std::string Text;
    int Writes = 0;

private:
    WalletType _shows;
};

} // namespace Modules::Currency::Testing
