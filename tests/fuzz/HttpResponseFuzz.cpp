// The reader of a web server's answer, and the banner's decoding of it. The input's pieces are the reads.
#include "Mirvale2News/Charset.h"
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

    // Compares all four fields, so FuzzOne also notices a split that changes only the status or
    // the location.
    bool operator==(const Answer&) const = default;
};

Answer Read(const std::vector<Bytes>& reads) {
    CHttpResponse response;
    std::string body;
    for (const Bytes& read : reads) body += response.Feed(AsChars(read));
    // Tells the reader that no more will come, which is when an unfinished answer has to be
    // settled as complete or broken.
    response.OnClosed();
    Require(response.IsComplete() != response.IsBroken(), "a closed answer is either complete or broken");
    Require(body.empty() || response.Status() != 0, "there is no body before the header");
    return {response.IsComplete(), response.Status(), response.Location(), body};
}

}  // namespace

void FuzzOne(ByteView input) {
    const std::vector<Bytes> reads = Pieces(input);
    const Answer answer = Read(reads);
    Require(answer == Read({Joined(reads)}), "the answer does not depend on how it was split");
    // The result is not looked at. Even the body of a broken answer is decoded, as far as it was
    // read.
    DecodeWebText(QByteArray::fromStdString(answer.body), "text/html");
}

}  // namespace mirvale::test
