#pragma once
// The linear lists of the model (a head object, then its elements, next of
// the last null), over a pair of link members of the element type.

namespace talvenia::game::slg {

template <class T, T* T::*Next, T* T::*Prev>
struct SListLinks {
    // Joins the neighbours and clears both links.
    static void Unlink(T& node) {
        if (node.*Prev) {
            (node.*Prev)->*Next = node.*Next;
        }
        if (node.*Next) {
            (node.*Next)->*Prev = node.*Prev;
        }
        node.*Next = nullptr;
        node.*Prev = nullptr;
    }
    // other after the last element reached from head.
    static void Append(T& head, T* other) {
        Unlink(*other);
        T* last = &head;
        while (last->*Next) {
            last = last->*Next;
        }
        last->*Next = other;
        other->*Prev = last;
    }
    static void InsertBefore(T& at, T* other) {
        Unlink(*other);
        other->*Prev = at.*Prev;
        other->*Next = &at;
        if (at.*Prev) {
            (at.*Prev)->*Next = other;
        }
        at.*Prev = other;
    }
    static int CountFollowing(const T& node) {
        int n = 0;
        for (const T* p = node.*Next; p; p = p->*Next) {
            ++n;
        }
        return n;
    }
};

}  // namespace talvenia::game::slg
