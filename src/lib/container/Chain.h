#pragma once
// The intrusive ring node. A node in no ring links to itself. The destructor
// does not unlink: a node is taken out of its ring before it is destroyed.
#include <cstdint>

namespace talvenia::lib {

class CChain {
public:
    // The value is wide enough to hold a pointer (task draw links keep their
    // owning node in it).
    explicit CChain(std::uintptr_t value = 0) : next_(this), prev_(this), value_(value) {}
    virtual ~CChain() = default;
    CChain(const CChain&) = delete;
    CChain& operator=(const CChain&) = delete;

    CChain* NextInRing() const { return next_; }
    CChain* PrevInRing() const { return prev_; }
    std::uintptr_t Value() const { return value_; }
    void SetValue(std::uintptr_t value) { value_ = value; }
    // True when the node shares a ring with another node.
    bool IsLinked() const { return next_ != this; }

    // Joins the neighbours; the node then links to itself.
    void Unlink();
    // Takes node out of whatever ring holds it and links it right after this
    // node, or right before it when before is set.
    void InsertRingNode(CChain* node, bool before);

private:
    CChain* next_;
    CChain* prev_;
    std::uintptr_t value_;
};

}  // namespace talvenia::lib
