#pragma once
// Reads the user pages through the user service.
#include "features/users/user_service.h"

#include <memory>

class UserRepository {
public:
    explicit UserRepository(std::shared_ptr<UserService> service) : _service(std::move(service)) {}

    QCoro::Task<PaginatedUsers> loadUsers(int page, QString search) {
        return _service->fetchUsers(page, std::move(search));
    }

private:
    std::shared_ptr<UserService> _service;
};
