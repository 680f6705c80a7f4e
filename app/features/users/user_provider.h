#pragma once
// userRepositoryProvider: one UserRepository for the program's life.
// userProvider: the user list, made when a screen first watches it and dropped when none
// does; the user form reads it to save.
#include "core/state/provider.h"
#include "features/users/user_controller.h"

extern const state::Provider<UserRepository> userRepositoryProvider;
extern const state::Provider<UserController> userProvider;
