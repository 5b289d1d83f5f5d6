/*
 * Tests downloads into a file, reads into a string and the parser beneath HTTP responses. The
 * fixture puts an old file at the target, and a local web server gives whole, cut, redirected or
 * stalled answers; after a failure the old file must be there unchanged and alone. The parser's
 * tests feed it bytes directly, without a connection.
 */
#include <gmock/gmock.h>

#include <QNetworkProxy>
#include <QUrl>

#include "platform/Http.h"
#include "platform/HttpResponse.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWebServer.h"

namespace mirvale::test {
namespace {

using Security = CTestWebServer::Security;

class Http : public testing::Test {
protected:
    // The body runs after all members are initialised, so target already has its path although it
    // is declared further down.
    Http() { PutFile(target, "old"); }

    HttpResult Download(const std::string& url, HttpServers servers = HttpServers::Any, Millis limit = 60s) {
        return HttpDownload(SystemClock(), {url, limit, servers}, target);
    }

    // Counts the entries of the folder too, since a partial download under another name would
    // leave the target itself untouched.
    void ExpectNothingChanged() {
        EXPECT_EQ(FileContent(target), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);
    }

    CTestWebServer server;
    const Path target = TestHome() / "download/file";
};

TEST_F(Http, StoresTheWholeBodyAndNothingOfARedirect) {
    std::string big;
    // The numbers differ, so a lost or repeated block shows, and the NUL after each one reveals
    // code that takes the body for a C string. It comes to 2,688,890 bytes.
    for (int i = 0; i < 400'000; ++i) big += std::to_string(i) + '\0';
    server.Serve("/big", big);
    server.Redirect("/moved", "/big");
    for (const HttpServers servers : {HttpServers::Any, HttpServers::Trusted}) {
        RemoveFile(target);
        EXPECT_TRUE(Download(server.Url("/moved"), servers));
        EXPECT_TRUE(FileContent(target) == big);
    }

    std::string body;
    // With neither a length nor chunks, the body ends where the connection does, and that has to
    // count as complete.
    server.Answer("/unmeasured", "HTTP/1.0 200 OK\r\n\r\nuntil it closes");
    EXPECT_TRUE(HttpRead(SystemClock(), {server.Url("/unmeasured"), 60s}, body));
    EXPECT_EQ(body, "until it closes");
    // The body that could be downloaded to a file is refused by HttpRead, which also clears the
    // text left from the read before.
    EXPECT_EQ(HttpRead(SystemClock(), {server.Url("/big"), 60s}, body).outcome, HttpOutcome::NetworkError);
    EXPECT_EQ(body, "");
}

TEST_F(Http, AFailureLeavesTheOldFileAndNoOther) {
    server.CutOff("/cut", std::string(5000, 'x'));
    server.Answer("/cut-chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n");
    server.Answer("/cut-header", "HTTP/1.1 200 OK\r\nContent-Le");
    // A 204 is a success in HTTP, but it brings no body, so it must not replace the file with an
    // empty one.
    server.Answer("/no-content", "HTTP/1.1 204 No Content\r\n\r\n");
    server.Redirect("/loop", "/loop");
    server.Redirect("/local", "file:///etc/passwd");
    // A file URL is a BadUrl when it is asked for directly, but a NetworkError when a redirect
    // leads to it.
    const std::pair<std::string, HttpOutcome> cases[] = {
        {"file:///etc/passwd", HttpOutcome::BadUrl},
        {server.Url("/missing"), HttpOutcome::OtherStatus},
        {server.Url("/no-content"), HttpOutcome::OtherStatus},
        {server.Url("/cut"), HttpOutcome::NetworkError},
        {server.Url("/cut-chunks"), HttpOutcome::NetworkError},
        {server.Url("/cut-header"), HttpOutcome::NetworkError},
        {server.Url("/loop"), HttpOutcome::NetworkError},
        {server.Url("/local"), HttpOutcome::NetworkError},
        {"http://127.0.0.1:1/", HttpOutcome::NetworkError},
    };
    for (const auto& [url, outcome] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Download(url).outcome, outcome);
        ExpectNothingChanged();
    }

    server.Stall("/silent");
    // The server never answers this path, so only the limit of 50 ms can end the download.
    EXPECT_EQ(Download(server.Url("/silent"), HttpServers::Any, 50ms).outcome, HttpOutcome::NetworkError);

    server.Serve("/big", std::string(5000, 'x'));
    const CFullDisk disk(1000);
    EXPECT_EQ(Download(server.Url("/big")).outcome, HttpOutcome::FileError);
    ExpectNothingChanged();
}

TEST_F(Http, OnlyAVerifiedCertificateOrLoopbackIsTrusted) {
    CTestWebServer secure(Security::Trusted);
    CTestWebServer impostor(Security::Untrusted);
    for (CTestWebServer* each : {&server, &impostor}) each->Serve("/file", "new");
    // 0.0.0.0 reaches the same server without being a loopback address.
    const std::string elsewhere = server.Url("/file").replace(7, 9, "0.0.0.0");
    secure.Redirect("/to-plain", elsewhere);
    secure.Redirect("/to-impostor", impostor.Url("/file"));

    for (const std::string& url :
         {elsewhere, impostor.Url("/file"), secure.Url("/to-plain"), secure.Url("/to-impostor")}) {
        EXPECT_EQ(Download(url, HttpServers::Trusted).outcome, HttpOutcome::NetworkError) << url;
    }
    ExpectNothingChanged();
    // Empty lists show that the refusals came before any request was sent, and not after an answer
    // was read.
    EXPECT_THAT(server.Requests(), testing::IsEmpty());
    EXPECT_THAT(impostor.Requests(), testing::IsEmpty());

    // The refusals above would also pass if no secure download ever worked. A large body from the
    // verified server rules that out.
    const std::string big(3'000'000, 'x');
    secure.Serve("/big", big);
    EXPECT_TRUE(Download(secure.Url("/big"), HttpServers::Trusted));
    EXPECT_TRUE(FileContent(target) == big);
}

TEST_F(Http, AProxyIsAskedForTheWholeUrl) {
    server.Serve("http://lists.example/名簿?all", "new");
    // The test server stands in as the proxy, so lists.example is never looked up, and the path it
    // is asked for is the entire URL.
    const QUrl proxy(server.Url().c_str());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), proxy.port()));
    // The fragment "#top" is not sent, so the request still matches what is served.
    EXPECT_TRUE(Download("http://lists.example/名簿?all#top"));
    // The proxy holds for the whole application and would otherwise reach the tests that follow.
    QNetworkProxy::setApplicationProxy({});
}

TEST(HttpResponse, IsCompleteOnlyWithItsLastByte) {
    // The second has an interim 103 before the real status, and bare line feeds. The third names a
    // length of 1, which the chunks overrule, and it is complete with the line of the zero chunk,
    // without the empty line that usually follows.
    const std::string responses[] = {
        "HTTP/1.1 200 OK\r\ncontent-length: 7\r\n\r\none\ntwo",
        "HTTP/1.1 103 Early Hints\r\n\r\nHTTP/1.1 200\nContent-Length:7\n\none\ntwo",
        "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: Chunked\r\n\r\n4;x=y\r\none\n\r\n3\r\ntwo\r\n0\r\n",
    };
    for (const std::string& bytes : responses) {
        SCOPED_TRACE(bytes);
        CHttpResponse response;
        std::string body;
        for (const char& byte : bytes) {
            // Before each byte a copy is closed at that point, so every possible cut is tried
            // while the response itself goes on.
            CHttpResponse cutHere = response;
            cutHere.OnClosed();
            EXPECT_TRUE(cutHere.IsBroken());
            body += response.Feed({&byte, 1});
        }
        EXPECT_TRUE(response.IsComplete());
        EXPECT_EQ(response.Status(), 200);
        EXPECT_EQ(body, "one\ntwo");
        // Fed in one go, the bytes give the same body, and what follows the end is left out of it.
        EXPECT_EQ(CHttpResponse().Feed(bytes + "more"), body);
    }
}

TEST(HttpResponse, RefusesWhatItCannotMeasure) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // In the fourth, a chunk of one byte is followed by "oo long" where its line end belongs. The
    // fifth has a chunk size in hexadecimal of 2 to the power of 64, one more than 64 bits hold.
    // The last is a header line that does not end.
    for (const std::string& bytes :
         {std::string("SSH-2.0 200\r\n"), ok + "Content-Length: -1\r\n", ok + "Transfer-Encoding: gzip\r\n",
          ok + "Transfer-Encoding: chunked\r\n\r\n1\r\ntoo long\r\n",
          ok + "Transfer-Encoding: chunked\r\n\r\n10000000000000000\r\n", ok + std::string(100'000, 'x')}) {
        CHttpResponse response;
        response.Feed(bytes);
        EXPECT_TRUE(response.IsBroken()) << bytes.substr(0, 80);
    }
}

}  // namespace
}  // namespace mirvale::test
