// Whether coding a block of speech allocates. The audio channel codes five frames every 100 ms on the UI thread, so
// the codecs take all their memory when they open. This file counts every allocation made through new in this program.
#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "MirvaleCodec/speech/AudioCodec.h"
#include "tests/MirvaleCodec/Signals.h"
#include "tests/support/Sanitizers.h"

// The sanitizers bring allocators of their own, which a replacement here would have to match in every variant.
#if defined(MIRVALE_ADDRESS_SANITIZER) || defined(MIRVALE_THREAD_SANITIZER)
#define COUNTS_ALLOCATIONS 0
#else
#define COUNTS_ALLOCATIONS 1
#endif

namespace {

std::atomic<long> g_allocations;

}  // namespace

#if COUNTS_ALLOCATIONS
// The other forms of new and delete of the standard library end in these.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

// GCC takes the free() here for one that pairs with new, though this is the delete that pairs with it.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept {
    std::free(memory);
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void operator delete(void* memory, std::size_t /*size*/) noexcept {
    ::operator delete(memory);
}
#endif

namespace mirvale::test {
namespace {

TEST(AudioCodec, CodesBlocksWithoutAllocating) {
    if (!COUNTS_ALLOCATIONS) GTEST_SKIP() << "The sanitizers' allocators are not counted.";
    const Samples voice = Voice(5);
    for (const auto& [name, tag] :
         {std::pair(AUDIO_CODEC_G7221, FORMAT_TAG_G7221), {AUDIO_CODEC_AMRWB, FORMAT_TAG_AMRWB}}) {
        SCOPED_TRACE(name);
        CAudioCodec encoder;
        CAudioCodec decoder;
        _WaveFileParams params = PCM_FORMAT;
        ASSERT_EQ(encoder.EncodeOpen(params, name), 0);
        ASSERT_EQ(decoder.DecodeOpen({.formatTag = tag, .channels = 1}), 0);
        Bytes frames(3200);
        Bytes pcm(3200);
        std::size_t coded = 0;
        std::size_t decoded = 0;

        const long before = g_allocations;
        encoder.EncodeProc(params, PcmBytes(voice), frames, coded);
        decoder.DecodeProc(params, ByteView(frames).first(coded), pcm, decoded);
        EXPECT_EQ(g_allocations - before, 0);
        EXPECT_EQ(decoded, pcm.size());
    }
}

}  // namespace
}  // namespace mirvale::test
