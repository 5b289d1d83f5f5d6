// Runs a fuzz target over the files and folders that it is given, where there is no libFuzzer.
#include <iostream>

#include "platform/Files.h"
#include "tests/fuzz/frame/Fuzz.h"

using namespace mirvale;

int main(int argc, char** argv) {
    std::vector<Path> files;
    for (const Path argument : std::span(argv, argc).subspan(1)) {
        if (std::filesystem::is_directory(argument)) {
            files.insert(files.end(), std::filesystem::directory_iterator(argument), {});
        } else {
            files.push_back(argument);
        }
    }
    test::Require(!files.empty(), "there is something to replay");

    LLVMFuzzerInitialize(&argc, &argv);
    for (const Path& file : files) {
        std::cerr << file.string() << '\n';
        const std::optional<Bytes> input = ReadFile(file);
        if (!input) return EXIT_FAILURE;
        LLVMFuzzerTestOneInput(input->data(), input->size());
    }
}
