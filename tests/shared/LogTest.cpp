/*
 * Writes through the log functions and reads the file back, to pin the line format, the trimming
 * of old lines and the behaviour under concurrent writers.
 */
#include <gmock/gmock.h>

#include <thread>

#include "shared/Log.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using testing::MatchesRegex;

TEST(Log, LinesAreTimedTabbedAndInCodePage932) {
    WriteLogOPE("選択画面", "通話ボタン");
    WriteLogOPE("a", "b", 7);
    WriteLogERR("CTelephone", "Send()", "Send Error.");
    // CR and LF each become a blank, so a logged value cannot begin a line of its own.
    WriteLogERR("a", "b", "c", "forged\r\nline");
    const std::string time = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\t";
    EXPECT_THAT(LogText(),
                MatchesRegex(time + "OPE\t選択画面\t通話ボタン\r\n" + time + "OPE\ta\tb\t7\r\n" + time +
                             "ERR\tCTelephone\tSend\\(\\)\tSend Error.\r\n" + time + "ERR\ta\tb\tc\tforged  line\r\n"));
    EXPECT_THAT(FileContent(TestHome() / "Documents/shared_tests.log"), testing::HasSubstr("\x91\x49\x91\xF0"));
}

TEST(Log, KeepsItsNewestLinesAndNeverFewerThanTen) {
    for (int i = 1; i <= 20; ++i) WriteLogLine(Format("line %d", i), {.maxLines = 5});
    EXPECT_THAT(LogText(), MatchesRegex("[^\n]*line 11\r\n([^\n]*\n){8}[^\n]*line 20\r\n"));
}

TEST(Log, LosesNoLineToAnotherThread) {
    {
        std::vector<std::jthread> writers(8);
        for (std::jthread& writer : writers) {
            writer = std::jthread([] {
                for (int i = 0; i < 30; ++i) WriteLogLine("x");
            });
        }
    }
    // The jthreads join when the block above closes, so all 8 * 30 = 240 writes are done before
    // the count.
    EXPECT_EQ(std::ranges::count(LogText(), 'x'), 240);
}

}  // namespace
}  // namespace mirvale::test
