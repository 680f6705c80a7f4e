#pragma once
// What the development server seeds for the sale documents: one sale of many lines (so that its
// A4 invoice runs over a page), one return against it and one estimate, for a customer whose name
// is Kannada, so that a fresh shop can open every document preview after one "Sync All".
namespace testsupport {

class FakeServer;
void seedSaleDocuments(FakeServer& server);

} // namespace testsupport
