#pragma once
// Task works: the state object of a task, created through its allocator.
#include <cstddef>
#include <new>

#include "lib/base/HResult.h"

namespace talvenia::engine {

// The common virtual base of nodes and works: through it any work can be
// destroyed without knowing its class.
class CDebugHierarchy {
public:
    virtual ~CDebugHierarchy() = default;
    // Receives the node's name on every rename; the name is not kept.
    bool SetDebugName(const char*) { return true; }
};

class ITaskWork : public virtual CDebugHierarchy {
public:
    // The work's class name, e.g. "CTaskWork_WaitScreen".
    virtual const char* GetClassName() const = 0;
};

// The creator of one work class.
class ITaskWorkAlloc {
public:
    virtual ~ITaskWorkAlloc() = default;
    // A new work, or null when memory runs out.
    virtual ITaskWork* Create() = 0;
    // True for a work that is not null; a null work is reported.
    virtual bool IsValid(ITaskWork* work);
    // The size of the object Create makes; 0 when unknown.
    virtual std::size_t WorkSize() const { return 0; }
};

template <class T>
class CTaskWorkAlloc final : public ITaskWorkAlloc {
public:
    ITaskWork* Create() override { return new (std::nothrow) T(); }
    std::size_t WorkSize() const override { return sizeof(T); }
};

}  // namespace talvenia::engine
