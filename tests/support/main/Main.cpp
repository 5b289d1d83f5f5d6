/*
 * Runs GoogleTest under a QCoreApplication, with no GUI platform.
 */
#include <gmock/gmock.h>

#include <QCoreApplication>

#include "tests/support/TestHome.h"
#include "tests/support/Watchdog.h"

int main(int argc, char** argv) {
    // Removes the GoogleTest flags from argv before Qt parses it.
    testing::InitGoogleMock(&argc, argv);
    mirvale::test::StartWatchdog();
    mirvale::test::UseTestHomes();
    const QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
