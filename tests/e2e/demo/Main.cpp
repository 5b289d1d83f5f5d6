// What scripts/run starts: MirvaleDemo <folder for the profiles>
// and what scripts/fresh-debian starts, with phones and a gateway that are installed:
//   MirvaleDemo <folder> <program folder> <gateway's address> <its accounts file>
#include <QCoreApplication>

#include <iostream>
#include <span>

#include "tests/e2e/demo/Demo.h"

int main(int argc, char** argv) try {
    using namespace mirvale::test;
    const std::span arguments(argv, argc);
    if (arguments.size() != 2 && arguments.size() != 5) {
        throw std::invalid_argument("usage: MirvaleDemo FOLDER [PROGRAM_FOLDER GATEWAY_HOST ACCOUNTS]");
    }
    const QCoreApplication application(argc, argv);
    const mirvale::Path folder = std::filesystem::absolute(arguments[1]);
    std::cout << std::unitbuf;
    if (arguments.size() == 5) {
        return RunUnattended(folder, Installed{arguments[2], {arguments[3], arguments[4]}});
    }
    return qEnvironmentVariableIsEmpty("DISPLAY") ? RunUnattended(folder) : RunOnDesktop(folder);
} catch (const std::exception& error) {
    std::cerr << "MirvaleDemo: " << error.what() << '\n';
    return EXIT_FAILURE;
}
