#pragma once
// The account heads list's page: always page 1 of 1, holding every matching account head.
#include "core/data/local_page.h"
#include "features/account_head/account_head_model.h"

using PaginatedAccountHeads = data::LocalPage<AccountHead>;
