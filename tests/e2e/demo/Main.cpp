// What scripts/run starts: MirvaleDemo <folder for the profiles>
#include <QCoreApplication>

#include <iostream>

#include "tests/e2e/demo/Demo.h"

int main(int argc, char** argv) try {
    using namespace mirvale::test;
    if (argc != 2) throw std::invalid_argument("usage: MirvaleDemo FOLDER");
    const QCoreApplication application(argc, argv);
    const mirvale::Path folder = std::filesystem::absolute(argv[1]);
    std::cout << std::unitbuf;
    return qEnvironmentVariableIsEmpty("DISPLAY") ? RunUnattended(folder) : RunOnDesktop(folder);
} catch (const std::exception& error) {
    std::cerr << "MirvaleDemo: " << error.what() << '\n';
    return EXIT_FAILURE;
}
