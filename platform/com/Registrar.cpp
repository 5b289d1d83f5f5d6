#include "platform/com/Registrar.h"

namespace mirvale::com {
namespace {

// In one pass, so that a path with a percent sign in it stays as it is.
std::string Expand(Text text, const Replacements& replacements) {
    std::string expanded;
    for (bool isName = false; !text.empty(); isName = !isName) {
        const Text piece = text.substr(0, text.find('%'));
        text.remove_prefix(std::min(piece.size() + 1, text.size()));
        const auto replacement = isName ? replacements.find(std::string(piece)) : replacements.end();
        expanded += replacement != replacements.end() ? replacement->second : piece;
    }
    return expanded;
}

}  // namespace

void RegisterScript(CClassStore& store, RegistryScript script, const Replacements& replacements) {
    for (const ScriptLine& line : script) {
        const std::string key = Expand(line.key, replacements);
        if (line.rule == KeyRule::Replace) store.Remove(key);
        store.Set(key, line.name, Expand(line.data, replacements));
    }
}

void UnregisterScript(CClassStore& store, RegistryScript script, const Replacements& replacements) {
    for (const ScriptLine& line : script) {
        if (line.rule != KeyRule::Shared) store.Remove(Expand(line.key, replacements));
    }
}

}  // namespace mirvale::com
