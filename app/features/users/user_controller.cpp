/*
 * Reads pages of users through the repository and sends changes through the service. Create,
 * update and delete each wrap their request in a task and pass it to reloadAfter(), so the reload
 * logic stays in one place.
 */
#include "features/users/user_controller.h"

namespace {
// Keeps the service alive for as long as its request runs.
template <class F>
QCoro::Task<void> withService(std::shared_ptr<UserService> service, F call) {
    // Both parameters are taken by value, so the service, the lambda and the id or body it
    // captured stay in the coroutine's frame until the request ends.
    QCoro::Task<void> request = call(*service);
    co_await std::move(request);
}
} // namespace

UserController::UserController(std::shared_ptr<UserRepository> repository, std::shared_ptr<UserService> service)
    : _repository(std::move(repository)), _service(std::move(service)) {
    // Started here and not in the base constructor, which runs before _repository is set and could
    // not reach this class's fetchPage().
    startLoad();
}

QCoro::Task<PaginatedUsers> UserController::fetchPage(int page, QString query) {
    return _repository->loadUsers(page, std::move(query));
}

QCoro::Task<void> UserController::create(jsonio::Json body) {
    auto call = [body](UserService& s) { return s.createUser(body); };
    QCoro::Task<void> change = withService(_service, call);
    return reloadAfter(std::move(change));
}

QCoro::Task<void> UserController::update(qint64 id, jsonio::Json body) {
    auto call = [id, body](UserService& s) { return s.updateUser(id, body); };
    QCoro::Task<void> change = withService(_service, call);
    return reloadAfter(std::move(change));
}

QCoro::Task<void> UserController::del(qint64 id) {
    auto call = [id](UserService& s) { return s.deleteUser(id); };
    QCoro::Task<void> change = withService(_service, call);
    return reloadAfter(std::move(change));
}
