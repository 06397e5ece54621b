#pragma once
// Releases what a holder holds, once: a null holder is left alone.
#include <memory>

namespace talvenia::lib {

template <class T>
void ReleaseComPointer(std::shared_ptr<T>* holder) {
    if (holder != nullptr && *holder != nullptr)
        holder->reset();
}

}  // namespace talvenia::lib
