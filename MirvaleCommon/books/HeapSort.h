// Sorts the lines of a menu. The sort is not stable, and its steps are spelled out so that every terminal shows equal
// lines in the same order. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mirvale {

struct T_SORT_MENU {
    std::string szName;
    std::uint32_t nUnsigned = 0;
    std::int32_t nSigned = 0;
};

enum SortKey : unsigned {
    SORT_KEY_NAME = 0,  // by its bytes in code page 932
    SORT_KEY_UNSIGNED = 1,
    SORT_KEY_SIGNED = 2,
};

class CHeapSort {
public:
    using Menu = std::span<T_SORT_MENU>;

    static void MenuSort(Menu menu, SortKey key, bool ascending);

private:
    static void MenuMakeHeap(Menu menu, SortKey key, bool ascending);
    // Moves the top of the heap to its last place and makes a heap of the rest.
    static void MenuPopHeap(Menu heap, SortKey key, bool ascending);
    static void MenuSwap(Menu menu, std::size_t a, std::size_t b);
};

}  // namespace mirvale
