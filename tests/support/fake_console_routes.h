#pragma once
// The fake server's document languages and role permissions (installed on every FakeServer).
//
//   GET  "/languages"               {"data": state()["languages"]}
//   GET  "/roles"                   {"data": state()["roles"]}
//   GET  "/roles/:id/permissions"   {"data": {"permissions": [...], "assigned": [ids]}}; 404 for
//                                    an unknown role
//   POST "/roles/:id/permissions"   body {"permissions": [ids]}: stores the role's assigned ids;
//                                    422 when "permissions" is not a list of whole numbers
//
// Tests change what is served through FakeServer::state(): "languages" (list of {code, name}),
// "roles" (list of {id, name}), "permission_catalogue" (list of {id, key, label}) and
// "role_assigned" (object: role id as text -> list of ids).
#include "support/fake_server.h"

namespace testsupport {

// Puts the default languages, roles and permissions into the server's state (done for every
// server at construction; call again to reset).
void seedConsoleState(FakeServer& server);

}  // namespace testsupport
