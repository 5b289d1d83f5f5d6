// What every fuzz target is made of. A target defines FuzzOne(); it runs on the main thread, which has an event loop,
// in a temporary home that all its inputs share.
#pragma once

#include <vector>

#include "platform/Bytes.h"

// As libFuzzer calls them.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace mirvale::test {

void FuzzOne(ByteView input);

// Ends the program, as a sanitizer would, when a promise is broken.
void Require(bool holds, Text promise);

// The datagrams or reads that an input stands for: what lies between its "~~~~" marks. Unlike a length in front of
// each, a mark survives the mutations around it. Each piece is a copy, so that a read past its end is noticed.
std::vector<Bytes> Pieces(ByteView input);

}  // namespace mirvale::test
