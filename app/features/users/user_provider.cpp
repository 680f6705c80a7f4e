/*
 * Builds the user list's objects from the inside out: service, repository, then the controller
 * over it.
 */
#include "features/users/user_provider.h"

const state::Provider<UserRepository> userRepositoryProvider = state::Provider<UserRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<UserRepository>(std::make_shared<UserService>()); },
    "userRepositoryProvider");

const state::Provider<UserController> userProvider = state::Provider<UserController>::autoDispose(
    [](state::ProviderContainer& container) {
        // A controller made again after a drop gets the same kept-alive repository.
        return std::make_shared<UserController>(container.read(userRepositoryProvider));
    },
    "userProvider");
