#pragma once
// A keyed ring list kept in Cmp order, with a pool of preallocated nodes so
// that frequent insertions and removals do not allocate. The list's own head
// node is the ring's sentinel: iteration runs from First() until it reaches
// End(). Not locked: used by one thread at a time.
#include <cstddef>
#include <functional>
#include <memory>
#include <new>

namespace talvenia::lib {

template <class K, class V, class Cmp = std::less<K>>
class CLinkList;

template <class K, class V, class Cmp = std::less<K>>
class CLinkListNode {
public:
    CLinkListNode() = default;
    // Destroying a node takes it out of its ring.
    virtual ~CLinkListNode() { Unlink(); }
    CLinkListNode(const CLinkListNode&) = delete;
    CLinkListNode& operator=(const CLinkListNode&) = delete;

    K key{};
    V value{};

    CLinkListNode* Next() const { return next_; }
    CLinkListNode* Prev() const { return prev_; }
    // The ring's head, or the node itself when it has none.
    CLinkListNode* GetHead() { return head_ ? head_ : this; }

    // Links node right before this one, in this node's ring.
    void InsertBefore(CLinkListNode* node) {
        node->Unlink();
        node->prev_ = prev_;
        node->next_ = this;
        prev_->next_ = node;
        prev_ = node;
        node->head_ = GetHead();
    }

    // Takes the node out of its ring. A head that leaves a ring hands the
    // head role to its successor.
    void Unlink() {
        if (!head_ && next_ != this) {
            CLinkListNode* newHead = next_;
            newHead->head_ = nullptr;
            for (CLinkListNode* n = newHead->next_; n != this; n = n->next_)
                n->head_ = newHead;
        }
        next_->prev_ = prev_;
        prev_->next_ = next_;
        next_ = this;
        prev_ = this;
        head_ = nullptr;
    }

private:
    CLinkListNode* head_ = nullptr;
    CLinkListNode* next_ = this;
    CLinkListNode* prev_ = this;
};

template <class K, class V, class Cmp>
class CLinkList {
public:
    using Node = CLinkListNode<K, V, Cmp>;

    CLinkList() = default;
    virtual ~CLinkList() { Destroy(); }
    CLinkList(const CLinkList&) = delete;
    CLinkList& operator=(const CLinkList&) = delete;

    // Fills the pool with capacity nodes; a capacity of 0 keeps no pool.
    bool Create(std::size_t capacity) {
        Destroy();
        if (capacity == 0)
            return true;
        pool_.reset(new (std::nothrow) Node*[capacity]);
        if (!pool_)
            return false;
        capacity_ = capacity;
        for (std::size_t i = 0; i < capacity; ++i) {
            Node* n = new (std::nothrow) Node;
            if (!n) {
                Destroy();
                return false;
            }
            pool_[free_++] = n;
        }
        return true;
    }

    // Empties the list and frees the pool.
    void Destroy() {
        Clear();
        while (free_ > 0)
            delete pool_[--free_];
        pool_.reset();
        capacity_ = 0;
    }

    // The new node, or null when no node can be had.
    Node* Insert(const K& key, const V& value) {
        Node* n = TakeNode();
        if (!n)
            return nullptr;
        n->value = value;
        InsertSorted(key, n);
        return n;
    }

    // Links a detached node before the first node whose key orders after key,
    // so equal keys keep insertion order.
    bool InsertSorted(const K& key, Node* node) {
        Node* at = First();
        Cmp cmp;
        while (at != End() && !cmp(key, at->key))
            at = at->Next();
        node->key = key;
        at->InsertBefore(node);
        return true;
    }

    // The node that followed the removed one (End() when it was last), or
    // null with no change when the node is not in this list.
    Node* Remove(Node* node) {
        for (Node* n = First(); n != End(); n = n->Next()) {
            if (n != node)
                continue;
            Node* next = n->Next();
            ReturnNode(n);
            return next;
        }
        return nullptr;
    }

    void Clear() {
        // The next node is read before this one goes back to the pool or is
        // freed.
        for (Node* n = First(); n != End();) {
            Node* next = n->Next();
            ReturnNode(n);
            n = next;
        }
    }

    Node* Find(const K& key) {
        for (Node* n = First(); n != End(); n = n->Next()) {
            if (n->key == key)
                return n;
        }
        return nullptr;
    }

    std::size_t Count() const {
        std::size_t count = 0;
        for (const Node* n = head_.Next(); n != &head_; n = n->Next())
            ++count;
        return count;
    }

    Node* First() { return head_.Next(); }
    Node* End() { return &head_; }
    std::size_t PooledCount() const { return free_; }

private:
    Node* TakeNode() {
        if (free_ > 0)
            return pool_[--free_];
        return new (std::nothrow) Node;
    }

    void ReturnNode(Node* n) {
        n->Unlink();
        if (free_ < capacity_)
            pool_[free_++] = n;
        else
            delete n;
    }

    Node head_;
    std::unique_ptr<Node*[]> pool_;
    std::size_t capacity_ = 0;
    std::size_t free_ = 0;
};

}  // namespace talvenia::lib
