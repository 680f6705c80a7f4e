#pragma once
// What the development server seeds for the counter screens: a branch that the staff user
// works in, two units, two categories and a few products with names in English and
// Malayalam, so that a fresh shop can ring up a sale after one "Sync All".
namespace testsupport {

class FakeServer;
void seedCounterCatalogue(FakeServer& server);

} // namespace testsupport
