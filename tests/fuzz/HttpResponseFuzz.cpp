// The reader of a web server's answer. The input's pieces are the reads.
#include "platform/HttpResponse.h"
#include "tests/MirvaleSocket/signalling/Wire.h"
#include "tests/fuzz/frame/Fuzz.h"

namespace mirvale::test {
namespace {

struct Answer {
    bool complete = false;
    int status = 0;
    std::string location;
    std::string body;

    bool operator==(const Answer&) const = default;
};

Answer Read(const std::vector<Bytes>& reads) {
    CHttpResponse response;
    std::string body;
    for (const Bytes& read : reads) body += response.Feed(AsChars(read));
    response.OnClosed();
    Require(response.IsComplete() != response.IsBroken(), "a closed answer is either complete or broken");
    Require(body.empty() || response.Status() != 0, "there is no body before the header");
    return {response.IsComplete(), response.Status(), response.Location(), body};
}

}  // namespace

void FuzzOne(ByteView input) {
    const std::vector<Bytes> reads = Pieces(input);
    Require(Read(reads) == Read({Joined(reads)}), "the answer does not depend on how it was split");
}

}  // namespace mirvale::test
