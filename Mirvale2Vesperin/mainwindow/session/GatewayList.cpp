#include "Mirvale2Vesperin/mainwindow/session/GatewayList.h"

#include <algorithm>
#include <charconv>

#include "Mirvale2Vesperin/mainwindow/update/HttpGetFile.h"
#include "MirvaleSocket/directory/NameService.h"
#include "shared/Log.h"
#include "shared/Settings.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

using Lines = CNameService::Lines;

bool UsesOwnList() {
    return GetGatewayEnable() == 1;
}

Lines LoadLines() {
    Lines lines;
    (UsesOwnList() ? CNameService::LoadGatewayList : CNameService::LoadGatewayListOriginal)(lines);
    return lines;
}

Lines WellFormed(Lines lines) {
    std::erase_if(lines, [](Text line) { return !ParseGatewayLine(line); });
    if (lines.size() > MAX_GATEWAY_LINES) lines.resize(MAX_GATEWAY_LINES);
    return lines;
}

// A name as the resolver takes it, or a dotted address: labels of letters, digits, '-' and '_', none empty.
bool IsHostName(Text host) {
    constexpr std::size_t MAX_NAME = 253;
    constexpr std::size_t MAX_LABEL = 63;
    const auto isLabel = [](Text label) {
        const auto isHostCharacter = [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; };
        return !label.empty() && label.size() <= MAX_LABEL && label.front() != '-' && label.back() != '-' &&
               std::ranges::all_of(label, isHostCharacter);
    };
    if (host.size() > MAX_NAME) return false;
    for (std::size_t dot = host.find('.'); dot != Text::npos; dot = host.find('.')) {
        if (!isLabel(host.substr(0, dot))) return false;
        host.remove_prefix(dot + 1);
    }
    return isLabel(host);
}

}  // namespace

std::optional<GatewayAddress> ParseGatewayLine(Text line) {
    const std::vector<std::string> fields = SplitQuotedString(line, ',');
    if (fields.size() != 2) return std::nullopt;
    const std::string& host = fields[0];
    const std::string& digits = fields[1];

    std::uint16_t port = 0;
    const char* end = digits.data() + digits.size();
    if (std::from_chars(digits.data(), end, port).ptr != end || port == 0) return std::nullopt;
    if (!IsHostName(host)) return std::nullopt;
    return GatewayAddress{host, port};
}

std::vector<GatewayAddress> LoadGateways() {
    std::vector<GatewayAddress> gateways;
    for (const std::string& line : WellFormed(LoadLines())) gateways.push_back(*ParseGatewayLine(line));
    return gateways;
}

bool ReplaceGatewayList(std::vector<std::string> lines) {
    lines = WellFormed(std::move(lines));
    if (lines.empty()) return false;
    return (UsesOwnList() ? CNameService::SaveGatewayList : CNameService::SaveGatewayListOriginal)(lines) != 0;
}

void DownloadGatewayList(CClock& clock, const std::string& url, const Path& dataFolder) {
    if (url.empty()) return;

    const Path download = dataFolder / "tmp.lst";
    Lines lines;
    if (std::string error; HttpGetFile(clock, url, download, error) == HTTP_GET_OK) {
        CNameService::LoadGatewayListTmp(download, lines);
    }
    RemoveFile(download);

    lines = WellFormed(std::move(lines));
    if (lines.empty() || std::ranges::is_permutation(lines, LoadLines())) return;
    const Path target = UsesOwnList() ? CNameService::GetGatewayListPath() : CNameService::GetGatewayListOriginalPath();
    WriteLogLine(
        Format(ReplaceGatewayList(lines) ? "TMP GATEWAYLIST MOVE OK:%s -> %s" : "TMP GATEWAYLIST MOVE ERROR:%s -> %s",
               download.c_str(), target.c_str()));
}

}  // namespace mirvale
