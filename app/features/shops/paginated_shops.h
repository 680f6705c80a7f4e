#pragma once
// One page of the shop list, read strictly: integer page numbers and a list of shop objects.
#include "core/data/server_page.h"
#include "features/shops/shop_model.h"

using PaginatedShops = data::ServerPage<Shop, data::PageNumbers::strict>;
