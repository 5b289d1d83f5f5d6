// What the gateway's password hash costs: milliseconds a hash on one thread in each way that this processor takes, and
// hashes a second with several threads at once, as the password workers hash after a restart, each thread keeping its
// memory as they do, and each hash with a memory of its own.
//   hash_bench [SECONDS] [THREADS ...]
// Each count of threads (default: 1, 4, 7, 8 and all processors) hashes for SECONDS (default 10) in the fastest way.
// Run it with taskset to keep it to some processors; the figures say nothing of a loaded machine.
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "bench/MirvaleGateway/BenchPhones.h"
#include "platform/server/PasswordHash.h"
#include "platform/server/ServerProcess.h"

namespace mirvale::test {
namespace {

constexpr Argon2Cost COST = CPasswordHash::DEFAULT_COST;
constexpr std::size_t HASHES_A_WAY = 30;
constexpr Text SALT = "sixteen bytes!!!";

const char* NameOf(Argon2Way way) {
    switch (way) {
    case Argon2Way::Avx2: return "avx2 (four words a step)";
    case Argon2Way::Sse2: return "sse2 (two words a step)";
    case Argon2Way::Words: return "words (one a step)";
    }
    return "?";
}

Bytes HashOnce(std::size_t number, Argon2Way way) {
    return Argon2id(AsBytes("password" + std::to_string(number)), AsBytes(SALT), COST, 32, way);
}

double HashesASecond(unsigned threads, double seconds, bool keep) {
    std::atomic<bool> stop = false;
    std::atomic<std::size_t> done = 0;
    const Argon2Way fastest = Argon2WaysHere().front();
    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> workers;
        for (unsigned thread = 0; thread < threads; ++thread) {
            workers.emplace_back([&, thread] {
                std::optional<CArgon2KeptMemory> kept;
                if (keep) kept.emplace();
                for (std::size_t number = thread; !stop; number += threads) {
                    HashOnce(number, fastest);
                    ++done;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
    }
    return static_cast<double>(done) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Run(const std::vector<std::string>& arguments) {
    const double seconds = arguments.empty() ? 10 : std::stod(arguments[0]);
    std::vector<unsigned> threadCounts;
    for (std::size_t index = 1; index < arguments.size(); ++index) threadCounts.push_back(std::stoul(arguments[index]));
    if (threadCounts.empty()) threadCounts = {1, 4, 7, 8, UsableProcessors()};

    std::printf("argon2id, %u KiB, %u passes, %u lane%s; %u processors usable\n", COST.kibibytes, COST.passes,
                COST.lanes, COST.lanes == 1 ? "" : "s", UsableProcessors());
    const Bytes expected = HashOnce(0, Argon2Way::Words);
    for (const Argon2Way way : Argon2WaysHere()) {
        if (HashOnce(0, way) != expected) throw std::runtime_error(std::string(NameOf(way)) + " gives other digests");
        CSamples samples;
        for (std::size_t number = 0; number < HASHES_A_WAY; ++number) samples.Time([&] { HashOnce(number, way); });
        std::printf("%-26s %6.1f ms a hash (median of %zu; %.1f to %.1f)\n", NameOf(way), samples.Percentile(50) / 1000,
                    HASHES_A_WAY, samples.Percentile(0) / 1000, samples.Percentile(99) / 1000);
    }
    for (const unsigned threads : threadCounts) {
        const double kept = HashesASecond(threads, seconds, true);
        std::printf(
            "%2u thread%s %8.1f hashes a second, each keeping its memory (as the gateway's workers do), %.1f "
            "with a memory a hash\n",
            threads, threads == 1 ? " " : "s", kept, HashesASecond(threads, seconds, false));
    }
    return 0;
}

}  // namespace
}  // namespace mirvale::test

int main(int argc, char** argv) try {
    return mirvale::test::Run(std::vector<std::string>(argv + 1, argv + argc));
} catch (const std::exception& fault) {
    std::fprintf(stderr, "hash_bench: %s\n", fault.what());
    return EXIT_FAILURE;
}
