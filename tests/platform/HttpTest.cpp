#include <gmock/gmock.h>

#include "platform/Http.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWebServer.h"

namespace mirvale::test {
namespace {

using Security = CTestWebServer::Security;

class Http : public testing::Test {
protected:
    Http() { PutFile(target, "old"); }

    HttpResult Download(const std::string& url, HttpServers servers = HttpServers::Any, Millis limit = 60s) {
        return HttpDownload(SystemClock(), {url, limit, servers}, target);
    }

    void ExpectNothingChanged() {
        EXPECT_EQ(FileContent(target), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);
    }

    CTestWebServer server;
    const Path target = TestHome() / "download/file";
};

TEST_F(Http, StoresTheWholeBodyAndNothingOfARedirect) {
    std::string big;
    for (int i = 0; i < 400'000; ++i) big += std::to_string(i) + '\0';
    server.Serve("/big", big);
    server.Redirect("/moved", "/big");
    for (const HttpServers servers : {HttpServers::Any, HttpServers::Trusted}) {
        RemoveFile(target);
        EXPECT_TRUE(Download(server.Url("/moved"), servers));
        EXPECT_TRUE(FileContent(target) == big);
    }

    std::string body;
    EXPECT_EQ(HttpRead(SystemClock(), {server.Url("/big"), 60s}, body).outcome, HttpOutcome::NetworkError);
    EXPECT_EQ(body, "");
}

TEST_F(Http, AFailureLeavesTheOldFileAndNoOther) {
    server.CutOff("/cut", std::string(5000, 'x'));
    server.Answer("/cut-chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n");
    server.Answer("/cut-header", "HTTP/1.1 200 OK\r\nContent-Le");
    server.Answer("/no-content", "HTTP/1.1 204 No Content\r\n\r\n");
    server.Redirect("/loop", "/loop");
    server.Redirect("/local", "file:///etc/passwd");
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
    EXPECT_EQ(Download(server.Url("/silent"), HttpServers::Any, 50ms).outcome, HttpOutcome::NetworkError);

    server.Serve("/big", std::string(5000, 'x'));
    const CFullDisk disk(1000);
    EXPECT_EQ(Download(server.Url("/big")).outcome, HttpOutcome::FileError);
    ExpectNothingChanged();
}

TEST_F(Http, OnlyAVerifiedCertificateOrLoopbackIsTrusted) {
    CTestWebServer secure(Security::Trusted);
    CTestWebServer impostor(Security::Untrusted);
    for (CTestWebServer* each : {&server, &secure, &impostor}) each->Serve("/file", "new");
    // 0.0.0.0 reaches the same server without being a loopback address.
    const std::string elsewhere = server.Url("/file").replace(7, 9, "0.0.0.0");
    secure.Redirect("/to-plain", elsewhere);
    secure.Redirect("/to-impostor", impostor.Url("/file"));

    for (const std::string& url :
         {elsewhere, impostor.Url("/file"), secure.Url("/to-plain"), secure.Url("/to-impostor")}) {
        EXPECT_EQ(Download(url, HttpServers::Trusted).outcome, HttpOutcome::NetworkError) << url;
    }
    ExpectNothingChanged();
    EXPECT_THAT(server.Requests(), testing::IsEmpty());
    EXPECT_THAT(impostor.Requests(), testing::IsEmpty());

    EXPECT_TRUE(Download(secure.Url("/file"), HttpServers::Trusted));
    EXPECT_EQ(FileContent(target), "new");
}

}  // namespace
}  // namespace mirvale::test
