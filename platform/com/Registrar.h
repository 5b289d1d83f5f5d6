// A component's registration as a table that both writes its keys and takes them away again.
#pragma once

#include <map>
#include <span>

#include "platform/com/ClassStore.h"

namespace mirvale::com {

enum class KeyRule {
    Own,      // removed on unregistration
    Replace,  // the same, and also removed whole before it is written
    Shared,   // never removed
};

struct ScriptLine {
    Text key;
    Text name;
    Text data;
    KeyRule rule = KeyRule::Own;
};

using RegistryScript = std::span<const ScriptLine>;

// What stands for each "%NAME%" in a script's keys and data.
using Replacements = std::map<std::string, std::string>;

void RegisterScript(CClassStore& store, RegistryScript script, const Replacements& replacements);
void UnregisterScript(CClassStore& store, RegistryScript script, const Replacements& replacements);

}  // namespace mirvale::com
