#pragma once
// The usual world of an application test that talks to the server: a temporary HOME, fake
// plug-ins in the registrar and a fake server on 127.0.0.1 that the API client points at.
// Make one in init() and drop it in cleanup(), so that every test function starts afresh.
#include "core/api/api_client.h"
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
};

} // namespace testsupport
