// Fetching one thing over HTTP or HTTPS, as a blocking wait of a thread with an event loop. Nothing is cached, and
// nothing of HTTP or TLS is loaded before the first call.
#pragma once

#include <string>

#include "platform/Clock.h"
#include "platform/Files.h"

namespace mirvale {

// Which servers may answer, the first one and every one that it redirects to. Certificates are always verified.
enum class HttpServers {
    Any,      // but what an HTTPS server redirects to must be trusted
    Trusted,  // HTTPS, or plain HTTP on this machine's loopback
};

struct HttpRequest {
    std::string url;
    Millis limit;  // For the whole exchange, from looking up the name to the last byte.
    HttpServers servers = HttpServers::Any;
};

enum class HttpOutcome {
    Ok,            // status 200 and the whole body
    BadUrl,        // neither HTTP nor HTTPS
    OtherStatus,   // the server answered, but not with 200
    NetworkError,  // unreachable, not trusted, silent, too slow or cut off
    FileError,     // the body could not be stored
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::Ok;
    std::string errorText;  // Empty for Ok and OtherStatus.
    int errorNumber = 0;    // Positive for a NetworkError.

    explicit operator bool() const { return outcome == HttpOutcome::Ok; }
};

// For lists and the like: a body of more than a megabyte is a NetworkError. `body` is empty after any failure.
HttpResult HttpRead(CClock& clock, const HttpRequest& request, std::string& body);

// `target` is replaced by the whole body or left as it was.
HttpResult HttpDownload(CClock& clock, const HttpRequest& request, const Path& target);

}  // namespace mirvale
