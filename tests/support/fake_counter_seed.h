#pragma once
// What the development server seeds for the counter screens: the staff user's right to write
// estimates, three units, two categories and a few products with names in English and
// Malayalam, so that a fresh shop can ring up a sale after one "Sync All".
namespace testsupport {

class FakeServer;
void seedCounterCatalogue(FakeServer& server);

} // namespace testsupport
