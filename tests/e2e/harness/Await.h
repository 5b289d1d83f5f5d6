#pragma once

#include <functional>
#include <string>

namespace mirvale::test {

// Eventually() for conditions that cost other processes work: it asks less often, and waits longer.
[[nodiscard]] bool Await(const std::function<bool()>& done);

// For a step without which the rest makes no sense. Throws "waited in vain for <what>".
void Require(const std::string& what, const std::function<bool()>& done);

}  // namespace mirvale::test
