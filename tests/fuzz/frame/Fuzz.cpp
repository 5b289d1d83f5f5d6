/*
 * Joins libFuzzer's entry points to the target's FuzzOne: the homes and the application are made
 * once, before the first input, and objects waiting for deletion are destroyed after each input,
 * so none is carried into the next.
 */
#include "tests/fuzz/frame/Fuzz.h"

#include <QCoreApplication>

#include <cstdlib>
#include <iostream>

#include "tests/support/TestHome.h"

namespace mirvale::test {

void Require(bool holds, Text promise) {
    if (holds) return;
    std::cerr << "Broken promise: " << promise << '\n';
    std::abort();
}

std::vector<Bytes> Pieces(ByteView input) {
    constexpr Text MARK = "~~~~";
    std::vector<Bytes> pieces;
    for (;;) {
        // Without a mark find gives npos, which min turns into the rest of the input. So "ab~~~~"
        // gives "ab" and an empty piece, and an empty input gives one empty piece.
        const std::size_t size = std::min(AsChars(input).find(MARK), input.size());
        const ByteView piece = input.first(size);
        pieces.emplace_back(piece.begin(), piece.end());
        if (size == input.size()) return pieces;
        input = input.subspan(size + MARK.size());
    }
}

}  // namespace mirvale::test

int LLVMFuzzerInitialize(int* argc, char*** argv) {
    mirvale::test::UseTestHomes();
    static const QCoreApplication application(*argc, *argv);
    return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirvale::test::FuzzOne({data, size});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
