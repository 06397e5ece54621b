/*
 * Links CChain nodes into rings and checks the order, the neighbours and the linked state after
 * insertions and removals. An unlinked node is a ring of its own, which is why a head that has
 * lost its last node reports itself as not linked.
 */
#include "lib/container/Chain.h"

#include <vector>

#include <gtest/gtest.h>

namespace talvenia::lib {

namespace {

// Collects values from the node after head until the walk is back at head; head's own value is
// left out, so a lone head gives an empty vector.
std::vector<std::uintptr_t> Ring(const CChain& head) {
    std::vector<std::uintptr_t> out;
    for (const CChain* n = head.NextInRing(); n != &head; n = n->NextInRing())
        out.push_back(n->Value());
    return out;
}

TEST(ChainTest, InsertAfterBeforeAndMoveBetweenRings) {
    CChain head(0), other(100), a(1), b(2), c(3);
    EXPECT_FALSE(a.IsLinked());
    head.InsertRingNode(&a, false);
    head.InsertRingNode(&b, true);   // before head: at the end
    head.InsertRingNode(&c, false);  // right after head
    EXPECT_EQ(Ring(head), (std::vector<std::uintptr_t>{3, 1, 2}));
    EXPECT_EQ(b.NextInRing(), &head);
    EXPECT_EQ(head.PrevInRing(), &b);

    // A linked node leaves its old ring when inserted elsewhere.
    other.InsertRingNode(&a, false);
    EXPECT_EQ(Ring(head), (std::vector<std::uintptr_t>{3, 2}));
    EXPECT_EQ(Ring(other), (std::vector<std::uintptr_t>{1}));

    b.Unlink();
    EXPECT_FALSE(b.IsLinked());
    EXPECT_EQ(b.NextInRing(), &b);
    EXPECT_EQ(Ring(head), (std::vector<std::uintptr_t>{3}));
    c.Unlink();
    a.Unlink();
    EXPECT_FALSE(head.IsLinked());
}

}  // namespace

}  // namespace talvenia::lib
