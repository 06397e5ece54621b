/*
 * Checks an ordered list whose nodes form a ring closed by a head node, which End() returns.
 * Create fills a pool that insertions draw on and Clear refills, and the comparison type decides
 * where a new node goes. The last test works on bare nodes without a list.
 */
#include "lib/container/LinkList.h"

#include <vector>

#include <gtest/gtest.h>

namespace talvenia::lib {

namespace {

// Says yes to every pair, so an insertion stops at the first node it compares with and each new
// item lands in front: keys 1, 2, 0 come out as 0, 2, 1.
struct Always {
    bool operator()(long, long) const { return true; }
};

template <class List>
std::vector<std::pair<long, int>> Items(List& list) {
    std::vector<std::pair<long, int>> out;
    for (auto* n = list.First(); n != list.End(); n = n->Next())
        out.emplace_back(n->key, n->value);
    return out;
}

TEST(LinkListTest, KeepsComparisonOrderWithTiesInInsertionOrder) {
    CLinkList<long, int> list;
    ASSERT_TRUE(list.Create(4));
    list.Insert(5, 1);
    list.Insert(3, 2);
    list.Insert(5, 3);
    list.Insert(-7, 4);
    EXPECT_EQ(Items(list), (std::vector<std::pair<long, int>>{{-7, 4}, {3, 2}, {5, 1}, {5, 3}}));
    EXPECT_EQ(list.Count(), 4u);
    ASSERT_NE(list.Find(5), nullptr);
    // Of the two items with key 5, the one inserted first is found.
    EXPECT_EQ(list.Find(5)->value, 1);
    EXPECT_EQ(list.Find(4), nullptr);

    CLinkList<long, int, Always> front;
    ASSERT_TRUE(front.Create(0));
    front.Insert(1, 1);
    front.Insert(2, 2);
    front.Insert(0, 3);
    EXPECT_EQ(Items(front), (std::vector<std::pair<long, int>>{{0, 3}, {2, 2}, {1, 1}}));
}

TEST(LinkListTest, RemoveReturnsSuccessorAndIgnoresForeignNodes) {
    CLinkList<unsigned short, int> list, other;
    ASSERT_TRUE(list.Create(2));
    ASSERT_TRUE(other.Create(2));
    auto* only = list.Insert(1, 1);
    auto* foreign = other.Insert(1, 1);
    // Null means refused; removing the last node of the right list returns End() instead.
    EXPECT_EQ(list.Remove(foreign), nullptr);
    EXPECT_EQ(other.Count(), 1u);
    EXPECT_EQ(list.Remove(only), list.End());
    EXPECT_EQ(list.Count(), 0u);

    auto* a = list.Insert(1, 1);
    auto* b = list.Insert(2, 2);
    EXPECT_EQ(list.Remove(a), b);
    EXPECT_EQ(b->GetHead(), list.End());
}

TEST(LinkListTest, PoolLimitsWhatIsKeptNotWhatIsUsed) {
    CLinkList<long, int> list;
    ASSERT_TRUE(list.Create(2));
    EXPECT_EQ(list.PooledCount(), 2u);
    list.Insert(1, 1);
    list.Insert(2, 2);
    EXPECT_EQ(list.PooledCount(), 0u);
    ASSERT_NE(list.Insert(3, 3), nullptr);  // allocated beyond the pool
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    // Three nodes are given back, but the pool keeps two, the number passed to Create.
    EXPECT_EQ(list.PooledCount(), 2u);
    list.Destroy();
    EXPECT_EQ(list.PooledCount(), 0u);
}

TEST(LinkListTest, HeadLeavingARingHandsOverTheHeadRole) {
    using Node = CLinkListNode<long, int>;
    Node head, a, b;
    head.InsertBefore(&a);
    head.InsertBefore(&b);
    EXPECT_EQ(a.GetHead(), &head);
    // head leaves a ring of three: the next node, a, takes over, both remaining nodes must name it
    // as head, and the old head ends up linked to itself.
    head.Unlink();
    EXPECT_EQ(a.GetHead(), &a);
    EXPECT_EQ(b.GetHead(), &a);
    EXPECT_EQ(a.Next(), &b);
    EXPECT_EQ(b.Next(), &a);
    EXPECT_EQ(head.Next(), &head);
}

}  // namespace

}  // namespace talvenia::lib
