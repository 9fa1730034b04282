#pragma once

namespace Modules::Currency {

// One entity carrying it per balance assignment of a wallet bound to a world. One-frame on the
// end-of-frame group (the currency provider registers it there).
struct CurrencyChangedSignal {};

} // namespace Modules::Currency
