#pragma once
// Placeholder until the object store lands.
namespace objectstore {}
