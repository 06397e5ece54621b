#pragma once
// Brackets direct drawing outside the frame's draw pass: begins a scene
// with the default state block and a plain 2D state, and ends the scene
// when it goes out of scope.
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CGraphics;

class CPaintD3D {
public:
    explicit CPaintD3D(CGraphics* graphics) : graphics_(graphics) {}
    ~CPaintD3D();
    CPaintD3D(const CPaintD3D&) = delete;
    CPaintD3D& operator=(const CPaintD3D&) = delete;

    HRESULT Begin();
    bool IsBegun() const { return begun_; }

private:
    CGraphics* graphics_;
    bool begun_ = false;
};

}  // namespace talvenia::engine
