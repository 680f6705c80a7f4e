#pragma once
// The usual world of an application test that talks to the server: a temporary HOME, fake
// plug-ins in the registrar and a fake server on 127.0.0.1 that the API client points at.
// Make one in init() and drop it in cleanup(), so that every test function starts afresh.
#include "core/api/api_client.h"
#include "core/storage/secure_storage.h"
#include "support/await_task.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/test_environment.h"

#include <stdexcept>

namespace testsupport {

struct ServerFixture {
    TestEnvironment env;
    FakePluginRegistry plugins;
    FakeServer server;

    ServerFixture() {
        if (!server.listen()) throw std::runtime_error("the fake server cannot listen");
        ApiClient::instance().setBaseUrl(server.baseUrl());
    }

    // Stores a fresh token of the server's user with that e-mail, as a login would.
    void signInAs(const QString& email) {
        const FakeServer::User* user = server.userByEmail(email);
        if (!user) throw std::runtime_error("no such user on the fake server");
        awaitTask(SecureStorage::saveToken(server.issueToken(user->id)));
    }
};

} // namespace testsupport
