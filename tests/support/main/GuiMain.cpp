/*
 * Runs GoogleTest under a QApplication connected to the test display.
 */
#include <gmock/gmock.h>

#include <QApplication>

#include "tests/support/TestDisplay.h"
#include "tests/support/TestHome.h"
#include "tests/support/Watchdog.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // Listing tests exits before the display or QApplication is created.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    mirvale::test::StartWatchdog();
    mirvale::test::UseTestHomes();
    const mirvale::test::CTestDisplay display;
    // QApplication reads both variables during construction, so they must be set first.
    qputenv("DISPLAY", display.Name().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
