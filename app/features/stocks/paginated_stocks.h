#pragma once
// One page of the stock list. The stock answer is read leniently: page numbers may come as
// text, and a missing row list is an empty page.
#include "core/data/server_page.h"
#include "features/stocks/stock_model.h"

using PaginatedStocks = data::ServerPage<StockModel, data::PageNumbers::lenient>;
