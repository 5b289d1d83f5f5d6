#include <gmock/gmock.h>

#include <QBuffer>
#include <QDesktopServices>
#include <QTest>
#include <QTextBrowser>

#include "Mirvale2News/Charset.h"
#include "Mirvale2News/WndNewsBrowser.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWebServer.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

const QRect BASE(10, 20, 185, 220);

std::string Png(const QColor& colour) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    image.save(&buffer, "PNG");
    return buffer.data().toStdString();
}

class NewsBrowser : public testing::Test {
protected:
    NewsBrowser() {
        owner.setGeometry(100, 250, 740, 530);
        owner.show();
    }

    bool Shows(const QColor& colour) {
        const QImage image = banner.grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == colour.rgb()) return true;
            }
        }
        return false;
    }

    // Within the frame.
    bool IsPlain() {
        const QImage image = banner.grab().toImage();
        const QColor window = banner.palette().color(QPalette::Base);
        for (int y = 1; y < image.height() - 1; ++y) {
            for (int x = 1; x < image.width() - 1; ++x) {
                if (image.pixel(x, y) != window.rgb()) return false;
            }
        }
        return true;
    }

    std::string PageText() {
        const auto* page = banner.findChild<QTextBrowser*>();
        return page && page->isVisible() ? page->toPlainText().toStdString() : "";
    }

    CTestWebServer server;
    QWidget owner;
    CWndNewsBrowser banner;
};

TEST_F(NewsBrowser, DocksToEachSideAndFollows) {
    ASSERT_TRUE(banner.Create("", JOIN_RIGHT, BASE, &owner));
    EXPECT_TRUE(banner.isVisible());
    const std::pair<JoinStyle, QRect> sides[] = {
        {JOIN_ABOVE, {100, 30, 740, 220}},  {JOIN_BELOW, {100, 780, 740, 220}},
        {JOIN_LEFT, {-85, 250, 185, 530}},  {JOIN_NONE, BASE},
        {JOIN_RIGHT, {840, 250, 185, 530}},
    };
    for (const auto& [side, rect] : sides) {
        banner.SetJoinStyle(side);
        EXPECT_EQ(banner.geometry(), rect) << side;
    }

    owner.setGeometry(30, 40, 500, 300);
    banner.UpdateWindowPos();
    EXPECT_EQ(banner.geometry(), QRect(530, 40, 185, 300));

    banner.SetJoinWindow(std::make_unique<QWidget>().get());
    banner.UpdateWindowPos();
    EXPECT_EQ(banner.geometry(), BASE) << "the join window is gone";

    EXPECT_TRUE(banner.DestroyWindow());
    EXPECT_FALSE(banner.isVisible());
}

TEST_F(NewsBrowser, ShowsAJapanesePageWithItsPictureAndStyle) {
    server.Redirect("/banner.html", "/today/index.html");
    server.Serve("/today/index.html",
                 ToCp932(R"(<meta charset="Shift_JIS"><link rel="stylesheet" type="text/css" href="look.css">)"
                         R"(<p>①本日のお知らせ</p><img src="photo.png"><script>document.write("x")</script>)"),
                 "text/html");
    server.Serve("/today/photo.png", Png(Qt::magenta));
    server.Serve("/today/look.css", "p { background-color: #00ff00 }");

    banner.SetUrl(server.Url("/banner.html").substr(Text("http://").size()));
    EXPECT_FALSE(banner.SetUrl(std::nullopt));
    ASSERT_TRUE(banner.Create(std::nullopt, JOIN_RIGHT, BASE, &owner));
    EXPECT_TRUE(IsPlain()) << "nothing waits for the page";

    ASSERT_TRUE(Eventually([&] { return Shows(Qt::magenta) && Shows(Qt::green); }));
    EXPECT_THAT(PageText(), testing::HasSubstr("①本日のお知らせ"));
    EXPECT_THAT(PageText(), testing::Not(testing::HasSubstr("document.write")));
    EXPECT_FALSE(IsPlain());
}

TEST_F(NewsBrowser, APageCannotShowLocalFiles) {
    const std::string secret = TestHome() / "secret.png";
    PutFile(secret, Png(Qt::magenta));
    server.Redirect("/moved.png", "file://" + secret);
    server.Serve("/drawing.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
                                 R"( width="60" height="40"><image width="60" height="40" xlink:href=")" +
                                     secret + R"("/></svg>)");
    server.Serve("/last.png", Png(Qt::green));
    std::string page;
    for (const std::string& source :
         std::vector<std::string>{"file://" + secret, secret, "moved.png", "drawing.svg", "last.png"}) {
        page += "<img width=60 height=40 src='" + source + "'><br>";
    }
    server.Serve("/", page);

    banner.Create(server.Url(), JOIN_RIGHT, BASE, &owner);
    ASSERT_TRUE(Eventually([&] { return Shows(Qt::green); }));
    EXPECT_FALSE(Shows(Qt::magenta));
}

TEST_F(NewsBrowser, APageThatCannotBeHadLeavesThePlainWindow) {
    server.Serve("/good", "<p>good");
    server.CutOff("/cut", "<p>a page that does not arrive whole");
    banner.Create("", JOIN_RIGHT, BASE, &owner);
    for (const Text path : {"/missing", "/cut"}) {
        banner.SetUrl(server.Url("/good"));
        ASSERT_TRUE(Eventually([&] { return PageText() == "good"; }));

        banner.SetUrl(server.Url(path));
        // A second banner that asks later and has its page shows that the first has had its answer.
        ASSERT_TRUE(Eventually([&] { return server.Requests().back() == path; }));
        CWndNewsBrowser later;
        later.Create(server.Url("/good"), JOIN_NONE, BASE, nullptr);
        ASSERT_TRUE(Eventually([&] { return later.findChild<QTextBrowser*>()->isVisible(); }));
        EXPECT_EQ(PageText(), "") << path;
        EXPECT_TRUE(IsPlain());
    }
}

TEST_F(NewsBrowser, OnlyWebLinksReachTheDesktop) {
    // Chosen for its slot that takes a URL.
    struct : QTextBrowser {
        void doSetSource(const QUrl& url, QTextDocument::ResourceType) override { opened << url.toString(); }
        QStringList opened;
    } desktop;
    for (const char* scheme : {"http", "file"}) QDesktopServices::setUrlHandler(scheme, &desktop, "setSource");
    server.Serve("/today/", "<a href='file:///bin/sh'>one</a><a href='more.html'>two</a>");
    banner.Create(server.Url("/today/"), JOIN_RIGHT, BASE, &owner);
    ASSERT_TRUE(Eventually([&] { return PageText() == "onetwo"; }));

    auto* page = banner.findChild<QTextBrowser*>();
    for (const int letter : {1, 4}) {
        QTextCursor cursor(page->document());
        cursor.setPosition(letter);
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->cursorRect(cursor).center());
    }
    EXPECT_EQ(desktop.opened.join(' ').toStdString(), server.Url("/today/more.html"));
    EXPECT_EQ(PageText(), "onetwo");
    for (const char* scheme : {"http", "file"}) QDesktopServices::unsetUrlHandler(scheme);
}

TEST(WebText, IsReadInItsCharset) {
    const QByteArray cp932 = QByteArray::fromStdString(ToCp932("電話"));
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"電話", "text/html"},
        {cp932, "text/html"},
        {"<meta charset=utf-8>" + cp932, "text/html; charset=Shift_JIS"},
        {"<META CONTENT='text/html; CHARSET=EUC-JP'>\xC5\xC5\xCF\xC3", "text/html"},
        {"\xEF\xBB\xBF電話", "text/html; charset=Shift_JIS"},
        {"電話", "text/html; charset=unheard-of"},
    };
    for (const auto& [bytes, contentType] : cases) {
        EXPECT_THAT(DecodeWebText(bytes, contentType).toStdString(), testing::EndsWith("電話")) << bytes.toStdString();
    }
}

}  // namespace
}  // namespace mirvale::test
