/*
 * Sorts in place: MenuMakeHeap() builds a binary heap whose top is the line that belongs last, and
 * MenuPopHeap() moves that top behind a heap that shrinks by one each time. Descending order only
 * swaps the arguments of the comparison.
 */
#include "MirvaleCommon/books/HeapSort.h"

#include "platform/Text.h"

namespace mirvale {
namespace {

bool IsLess(const T_SORT_MENU& a, const T_SORT_MENU& b, SortKey key) {
    switch (key) {
    case SORT_KEY_NAME: return ToCp932(a.szName) < ToCp932(b.szName);
    case SORT_KEY_UNSIGNED: return a.nUnsigned < b.nUnsigned;
    case SORT_KEY_SIGNED: return a.nSigned < b.nSigned;
    }
    // With any other key all lines count as equal, yet the swaps still reorder them: a, b, c
    // becomes b, c, a.
    return false;
}

bool Precedes(const T_SORT_MENU& a, const T_SORT_MENU& b, SortKey key, bool ascending) {
    return ascending ? IsLess(a, b, key) : IsLess(b, a, key);
}

std::size_t Parent(std::size_t child) {
    // `child` must not be 0, or the subtraction wraps round.
    return (child - 1) / 2;
}

}  // namespace

void CHeapSort::MenuSort(Menu menu, SortKey key, bool ascending) {
    MenuMakeHeap(menu, key, ascending);
    for (std::size_t size = menu.size(); size > 1; --size) MenuPopHeap(menu.first(size), key, ascending);
}

void CHeapSort::MenuMakeHeap(Menu menu, SortKey key, bool ascending) {
    for (std::size_t added = 1; added < menu.size(); ++added) {
        for (std::size_t i = added; i > 0 && Precedes(menu[Parent(i)], menu[i], key, ascending); i = Parent(i)) {
            MenuSwap(menu, Parent(i), i);
        }
    }
}

void CHeapSort::MenuPopHeap(Menu heap, SortKey key, bool ascending) {
    const std::size_t rest = heap.size() - 1;
    MenuSwap(heap, 0, rest);
    for (std::size_t child = 1; child < rest; child = 2 * child + 1) {
        // The child that belongs later has to move up, or it would end below its sibling.
        if (child + 1 < rest && Precedes(heap[child], heap[child + 1], key, ascending)) ++child;
        if (!Precedes(heap[Parent(child)], heap[child], key, ascending)) break;
        MenuSwap(heap, Parent(child), child);
    }
}

void CHeapSort::MenuSwap(Menu menu, std::size_t a, std::size_t b) {
    std::swap(menu[a], menu[b]);
}

}  // namespace mirvale
