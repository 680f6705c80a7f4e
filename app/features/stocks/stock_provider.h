#pragma once
// stockRepositoryProvider: one StockRepository for the program's life.
// stockProvider: the stock list, made when a screen first watches it and dropped when none
// does; the next visit starts again at page 1 with no search and no branch.
#include "core/state/provider.h"
#include "features/stocks/stock_controller.h"

extern const state::Provider<StockRepository> stockRepositoryProvider;
extern const state::Provider<StockController> stockProvider;

namespace listkit {
class SelectedLanguage;
}
// The stock list's own language choice ("en" at first), kept for the program's life.
extern const state::Provider<listkit::SelectedLanguage> stockSelectedLanguageProvider;
