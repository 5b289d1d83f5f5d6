#include "MirvaleGateway/services/UserSearch.h"

#include <algorithm>

#include "shared/Address.h"

namespace mirvale {
namespace {

bool Contains(Text text, Text part) {
    for (; text.size() >= part.size(); text.remove_prefix(1)) {
        if (EqualsNoCase(text.substr(0, part.size()), part)) return true;
    }
    return false;
}

// Every address ends with the suffix, so a word that occurs only there would find everybody.
Text SearchedPart(Text address, Text text) {
    if (text.find('@') == Text::npos && address.ends_with(SERVICE_DOMAIN_SUFFIX)) {
        address.remove_suffix(SERVICE_DOMAIN_SUFFIX.size());
    }
    return address;
}

std::string ResultLine(const std::string& address, const std::string& name) {
    return name.find(',') == Text::npos ? address + ',' + name : address + ",\"" + name + '"';
}

}  // namespace

std::vector<std::string> SearchUsers(const Accounts& accounts, Text text, std::size_t maxBytes) {
    std::vector<std::string> results;
    std::size_t used = 0;
    for (const auto& [address, account] : accounts) {
        if (!Contains(SearchedPart(address, text), text) && !Contains(account.name, text)) continue;
        std::string line = ResultLine(address, account.name);
        used += Cp932Size(line) + 1;
        if (used > maxBytes) break;
        results.push_back(std::move(line));
    }
    // The search window puts each result above the one before.
    std::ranges::reverse(results);
    return results;
}

}  // namespace mirvale
