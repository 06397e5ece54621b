/*
 * Splices ring nodes in and out by rewriting neighbour pointers, so both operations take constant
 * time and allocate nothing.
 */
#include "lib/container/Chain.h"

namespace talvenia::lib {

void CChain::Unlink() {
    next_->prev_ = prev_;
    prev_->next_ = next_;
    next_ = this;
    prev_ = this;
}

void CChain::InsertRingNode(CChain* node, bool before) {
    if (node->IsLinked())
        node->Unlink();
    // Read after the unlink, which changes prev_ when node already was the predecessor.
    CChain* p = before ? prev_ : this;
    node->next_ = p->next_;
    node->prev_ = p;
    p->next_->prev_ = node;
    p->next_ = node;
}

}  // namespace talvenia::lib
