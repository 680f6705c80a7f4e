#pragma once
// The customers list's page: always page 1 of 1, holding every matching customer.
#include "core/data/local_page.h"
#include "features/customers/customer_model.h"

using PaginatedCustomers = data::LocalPage<Customer>;
