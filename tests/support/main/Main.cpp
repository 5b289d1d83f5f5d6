#include <gmock/gmock.h>

#include <QCoreApplication>

#include "tests/support/TestHome.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    mirvale::test::UseTestHomes();
    const QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
