#include "Mirvale2Vesperin/mainwindow/update/HttpGetFile.h"

#include "platform/Http.h"

namespace mirvale {
namespace {

// The phone answers nothing meanwhile, so this is as long as it may wait for a connect.
constexpr Millis HTTP_GET_LIMIT = 5s;

}  // namespace

int HttpGetFile(CClock& clock, Text url, const Path& target, std::string& errorText) {
    errorText.clear();
    const HttpResult result = HttpDownload(clock, {std::string(url), HTTP_GET_LIMIT}, target);
    switch (result.outcome) {
    case HttpOutcome::Ok: return HTTP_GET_OK;
    case HttpOutcome::BadUrl: return HTTP_GET_BAD_URL;
    case HttpOutcome::OtherStatus: return HTTP_GET_BAD_STATUS;
    case HttpOutcome::FileError:
    case HttpOutcome::NetworkError: break;
    }
    errorText = result.errorText;
    return result.outcome == HttpOutcome::FileError ? HTTP_GET_FILE_ERROR : result.errorNumber;
}

}  // namespace mirvale
