#pragma once
// The widget tree of the program: one root item covering the 800x600
// virtual screen, the focus item, the pointer capture and the input layer.
// Once per frame the task controller feeds it the input words, the pointer
// and the wheel; it moves the focus with the pointer and hands the input to
// the focus item (the root when there is none). Main thread only.
#include <cstdint>

#include "engine/task/TaskWork.h"
#include "engine/ui/UIFItem.h"
#include "engine/ui/UIFTypes.h"

namespace talvenia::lib {
class CInputPlus;
}  // namespace talvenia::lib

namespace talvenia::engine::GsUIF {

// One frame of input as the tree reads it.
struct SInputFrame {
    std::uint32_t held = 0, pressed = 0, repeat = 0, released = 0;
    std::int32_t x = 0, y = 0;  // window client pixels
    bool moved = false;         // the mouse moved this frame
};

// The table of form classes: "root", "Item", "Button", "ScrollBar",
// "Radio", "Edit". Null for an unknown or null name.
const GsUIFFormClass* FindFormClass(const char* name);

class CControl : public virtual CDebugHierarchy {
public:
    CControl() = default;
    ~CControl() override;
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    // Destroys any tree, then makes the root (800x600, layer -1).
    bool BuildRoot();
    // parent null: under the root. The item is linked, then sent Create with
    // param; a refused link or Create deletes it again (null).
    CItem* CreateItem(CItem* parent, const char* className, const GsUIFItemDesc* desc, void* param);
    bool LinkItem(CItem* parent, CItem* item);
    // Only items reachable from the root.
    [[nodiscard]] bool DestroyItem(CItem* item);
    void DestroyAll();
    // DestroyAll, and back on layer 0 with no pointer refresh pending.
    void Reset();

    CItem* GetRootItem() const { return root_; }
    CItem* GetFocusItem() const { return focus_; }
    std::int32_t GetLayer() const { return layer_; }
    bool IsCaptured() const { return capture_ != 0; }

    // A focus item left on an inactive layer loses the focus.
    bool PushLayer();
    bool PopLayer();
    bool IsLayerActive(std::int32_t layer) const { return layer == layer_ || layer == -1; }

    // An item that cannot hold the focus takes the focus away.
    bool SetFocusItem(CItem* item, bool byPointer);
    bool SetCapture(CItem* item);
    bool ReleaseCapture(CItem* item);
    void RequestPointerRefresh() { refresh_ = 1; }

    // The frame's input: the four command words, the pointer in window
    // client pixels, whether it moved, and the wheel steps.
    bool FeedInput(const CInputPlus* input, const std::int32_t* wheel);
    bool FeedInput(const SInputFrame* frame, const std::int32_t* wheel);

    // The item under a window point in item's subtree: the lowest id wins
    // among overlapping siblings, and a focusable item takes the hits of its
    // whole subtree.
    CItem* FindItemAt(CItem* item, std::int32_t x, std::int32_t y);

private:
    friend class CItem;
    friend class CItemWatch;

    CItem* SearchAt(CItem* item, std::int32_t x, std::int32_t y);
    bool Reaches(const CItem* from, const CItem* item) const;
    void AfterLayerChange();
    // Takes the focus and the capture from the item whatever anyone answers.
    void DropFocusOf(CItem* item);
    // An item going away: no focus, capture or watch keeps pointing at it.
    void ForgetItem(CItem* item);

    CItem* root_ = nullptr;
    CItem* focus_ = nullptr;
    std::uint8_t capture_ = 0;
    std::uint8_t refresh_ = 0;
    std::int32_t layer_ = 0;
    CItemWatch* watches_ = nullptr;
};

// The root class's procedure: Create and HitTest answer 1; Input (which
// reaches the root only while nothing has the focus) chooses the first
// focus.
std::int32_t RootFormProc(CItem* item, std::uint32_t message, void* payload, void* user);
// The first focus from the repeat word, while nothing has the focus.
void ChooseInitialFocus(CItem* root, std::uint32_t repeat);

// The program's widget tree; main thread only.
extern CControl g_UIControl;
// The area's reset: the program's tree destroyed, back on layer 0.
void ResetUiState();

}  // namespace talvenia::engine::GsUIF
