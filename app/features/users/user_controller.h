#pragma once
// The shop's user list: the server's pages of users, searched by name or e-mail. Every
// change goes to the server at once and then reloads page 1; a failed change is thrown and
// nothing reloads.
#include "core/data/paged_controller.h"
#include "features/users/user_repository.h"

#include <memory>

class UserController : public data::PagedController<PaginatedUsers> {
public:
    explicit UserController(std::shared_ptr<UserRepository> repository,
                            std::shared_ptr<UserService> service = std::make_shared<UserService>());

    QCoro::Task<void> create(jsonio::Json body);
    QCoro::Task<void> update(qint64 id, jsonio::Json body);
    QCoro::Task<void> del(qint64 id);

protected:
    QCoro::Task<PaginatedUsers> fetchPage(int page, QString query) override;

private:
    std::shared_ptr<UserRepository> _repository;
    std::shared_ptr<UserService> _service;
};
