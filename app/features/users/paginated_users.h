#pragma once
// One page of the user list, read strictly: integer page numbers and a list of user objects.
#include "core/data/server_page.h"
#include "features/users/user_model.h"

using PaginatedUsers = data::ServerPage<User, data::PageNumbers::strict>;
