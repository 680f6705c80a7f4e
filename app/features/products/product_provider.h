#pragma once
// The product list controller, made when a screen first watches it and dropped when none does;
// each new one has a new synchronisation service over a new REST service.
#include "core/listkit/language_menu_button.h"
#include "core/state/provider.h"
#include "features/products/product_controller.h"

extern const state::Provider<ProductController> productProvider;

// The language the product list shows names in ("en" at first), kept for the program's life.
extern const state::Provider<listkit::SelectedLanguage> productSelectedLanguageProvider;
