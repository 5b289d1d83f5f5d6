/*
 * Keeps two text files in one folder, with one record a line and tabs between the fields. Reading
 * is lenient: a missing file gives no records, and a line with the wrong number of fields is
 * passed over. Writing replaces the whole file, so the caller hands over everything that is to be
 * kept.
 */
#include "MirvaleGateway/StateFolder.h"

#include <sstream>

#include "MirvaleGateway/Log.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

constexpr Text KNOWN_SOURCES = "known-addresses";
constexpr Text REHASHES = "passwords";

// Lines of tab-separated fields, each line with `count` of them.
std::vector<std::vector<std::string>> ReadLines(const Path& path, std::size_t count) {
    std::vector<std::vector<std::string>> lines;
    const std::optional<Bytes> content = ReadFile(path);
    if (!content) return lines;
    std::istringstream stream{std::string(AsChars(*content))};
    for (std::string line; std::getline(stream, line);) {
        std::vector<std::string> fields = SplitQuotedString(line, '\t');
        if (fields.size() == count) lines.push_back(std::move(fields));
    }
    return lines;
}

// A failure is logged and not thrown, so the gateway goes on running without that save.
void WriteLines(const Path& path, const std::string& content) {
    if (!WriteFileAtomically(path, AsBytes(content), FileAccess::OwnerOnly)) LogLine("cannot write " + path.string());
}

}  // namespace

CStateFolder::CStateFolder(Path folder) : m_folder(std::move(folder)) {
    // The folder must exist before it can be closed to others or tested. Testing it here makes a
    // bad folder stop the start, not the first save.
    if (!CreateFolders(m_folder) || !CloseToOthers(m_folder) || !CanWriteFolder(m_folder)) {
        throw std::runtime_error("cannot keep the state in " + m_folder.string());
    }
}

std::vector<KnownSource> CStateFolder::ReadKnownSources() const {
    std::vector<KnownSource> known;
    for (auto& fields : ReadLines(m_folder / KNOWN_SOURCES, 2)) known.push_back({fields[0], fields[1]});
    return known;
}

Rehashes CStateFolder::ReadRehashes() const {
    Rehashes rehashes;
    // The fields stand in the order in which Write puts them: address, hash before, hash after. Of
    // two lines for one address, the later counts.
    for (auto& fields : ReadLines(m_folder / REHASHES, 3)) rehashes[fields[0]] = {fields[1], fields[2]};
    return rehashes;
}

void CStateFolder::Write(const std::vector<KnownSource>& known) const {
    std::string content;
    for (const auto& [account, source] : known) content.append(account).append(1, '\t').append(source).append(1, '\n');
    WriteLines(m_folder / KNOWN_SOURCES, content);
}

void CStateFolder::Write(const Rehashes& rehashes) const {
    std::string content;
    for (const auto& [address, rehash] : rehashes)
        content += address + '\t' + rehash.before + '\t' + rehash.after + '\n';
    WriteLines(m_folder / REHASHES, content);
}

}  // namespace mirvale
