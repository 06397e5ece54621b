#pragma once
// A menu shown as a popup at a screen position: a task linked under the
// opener's task that turns every entry of the menu and of its submenus into
// widgets, opens submenus as their entries are highlighted, draws the
// entries from one menu image and reports the chosen id to the opener with
// task message 13 {popup node, kind, value}:
//   kind 0  closed; value is the chosen id, 0 for none (the popup's task is
//           already disabled);
//   kind 1  close request; value is the released mouse buttons, the pressed
//           cancel/menu bits, or 2 for a right-button release. An answer of
//           0 lets the popup close itself with 0, non-zero keeps it open.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/ui/Menu.h"
#include "engine/ui/UIFTypes.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CSTexture;
class CVTexture;

// The opener's request; fill with zeros first.
struct GsMenuOpenParam {
    // The top level opens with its left edge at x + 1 and its first entry
    // at y + the separator height, unless it must move to fit.
    std::int32_t x, y;
    GsUIF::CControl* control;  // required
    GsUIF::CItem* parentItem;  // null: the root
    std::uint16_t containerId;
    std::uint32_t movePriority, drawPriority;
    std::uint8_t focusFirst;   // with the automatic default selection on
    std::uint8_t keepLayer;    // no input layer of its own
    std::uint8_t rightButton;  // the right button chooses too
    GsMenu::CMenu* menu;       // required
};

// The look: sizes, offsets and cells in the menu image; every sprite is
// drawn with blend index 0.
struct GsMenuStyle {
    struct SCell {
        std::int32_t u, v;
    };
    // A mark drawn inside an entry: size, offset and cells by state.
    struct SMark {
        std::int32_t width, height;
        std::int32_t x, y;
        SCell cells[4];
    };
    CVTexture* image;
    std::int32_t entryWidth, entryHeight;
    SCell entryCells[4];  // normal, highlighted, pressed, greyed
    SCell greyedHighlightCell;
    std::int32_t separatorWidth, separatorHeight;
    SCell separatorCell;
    std::int32_t spacing;  // negative: entries overlap
    SMark subMenuBox, subMenuArrow, checkBox, checkMark;
};

// The fixed style of the program's popups on the given image.
GsMenuStyle MakeMenuStyle(CVTexture* image);

namespace GsMenu {

// Entry looks.
inline constexpr std::int32_t kLookNormal = 0;
inline constexpr std::int32_t kLookHighlighted = 1;
inline constexpr std::int32_t kLookPressed = 2;
inline constexpr std::int32_t kLookGreyed = 3;

inline constexpr std::uint32_t kMaxOpenLevels = 20;
// Kinds of task message 13 to the opener.
inline constexpr std::uint32_t kPopupClosed = 0;
inline constexpr std::uint32_t kPopupCloseRequest = 1;

// The owner data of every widget of a popup.
struct SPopupRecord {
    std::int32_t depth = 0;
    GsMenuEntry entry{};  // edges and separators carry flag 0x10 only
    std::int32_t look = kLookNormal;
    GsUIF::CItem* opener = nullptr;  // the container for the top level
    GsUIF::CItem* first = nullptr;   // of the submenu (the container: of the top level)
    GsUIF::CItem* last = nullptr;
};

class CTWork_PopupMenu : public ITaskWork {
public:
    CTWork_PopupMenu() = default;
    // Frees the records and the widgets, and pops the layer it pushed.
    ~CTWork_PopupMenu() override;
    CTWork_PopupMenu(const CTWork_PopupMenu&) = delete;
    CTWork_PopupMenu& operator=(const CTWork_PopupMenu&) = delete;

    const char* GetClassName() const override { return "GsMenu::CTWork_PopupMenu"; }

    HRESULT Open(CTaskInfo* node, const GsMenuOpenParam* request, const GsMenuStyle* style);
    // Builds one level under the container; count grows by every widget
    // made at this level and below.
    HRESULT BuildLevel(GsUIF::CItem* opener, std::uint32_t leftLink, std::uint16_t idBase,
                       const CMenu* menu, std::int32_t depth, std::uint32_t* count,
                       std::int32_t left, std::int32_t right, std::int32_t top);
    // Enables the level the entry opens (at most 20 open levels).
    void OpenLevel(GsUIF::CItem* entry);
    // Disables every open level from stack position depth upward.
    void CloseLevels(std::int32_t depth);
    // Tells the opener (kind 0) and disables the task; once only.
    void Close(std::uint32_t result);
    // The close requests of a frame, after the widget tree had its input.
    HRESULT Step();
    HRESULT Draw();
    bool HasFocus() const;

    static std::int32_t ContainerProc(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                      void* user);

    GsUIF::CItem* GetContainer() const { return container_; }
    std::uint32_t GetOpenLevelCount() const { return openCount_; }
    std::int32_t GetCurrentLevel() const { return currentLevel_; }
    bool IsClosed() const { return closed_; }

private:
    std::int32_t OnNotify(GsUIF::SNotify* note);
    void Highlight(SPopupRecord* record);
    void EnableLevel(const GsUIF::CItem* opener, bool enable);
    void TearDown();
    SPopupRecord* NewRecord();
    HRESULT DrawWidget(const GsUIF::CItem* widget);
    // The parts of BuildLevel: the level's top-left corner in the
    // container (beside the opener, kept inside the area), its entries with
    // their submenus below its top edge (y moves down past them), one widget.
    struct SWidgetSpec;
    void PlaceLevel(const std::vector<GsMenuEntry>& entries, std::int32_t left, std::int32_t right,
                    std::int32_t top, std::int32_t* x, std::int32_t* y) const;
    HRESULT BuildEntries(const std::vector<GsMenuEntry>& entries, GsUIF::CItem* opener,
                         std::uint32_t leftLink, std::uint16_t idBase, std::int32_t depth,
                         std::int32_t x, std::int32_t* y, std::uint32_t* made);
    GsUIF::CItem* MakeWidget(const SWidgetSpec& spec, const char* cls, SPopupRecord* record);

    CTaskInfo* node_ = nullptr;
    GsUIF::CControl* control_ = nullptr;
    GsUIF::CItem* container_ = nullptr;
    std::int32_t areaLeft_ = 0, areaTop_ = 0, areaRight_ = 0, areaBottom_ = 0;
    GsMenuStyle style_{};
    GsUIF::CItem* open_[kMaxOpenLevels] = {};
    std::uint32_t openCount_ = 0;
    std::int32_t currentLevel_ = 0;
    bool highlightedOnce_ = false;
    bool openingPressReleased_ = false;
    bool rightReleased_ = false;
    bool keepLayer_ = false;
    bool rightButton_ = false;
    bool layerPushed_ = false;
    bool closed_ = false;
    bool dying_ = false;
    std::uint32_t buttonMask_ = 0x1;
    std::vector<std::unique_ptr<SPopupRecord>> records_;
};

HRESULT OpenPopupMenu(CTaskInfo** slot, CTaskInfo* parent, const GsMenuOpenParam* request);
// Closes with result 0; a null node does nothing.
void ClosePopupMenu(CTaskInfo* node);
bool IsPopupMenu(CTaskInfo* node);
// Whether one of the popup's widgets has the focus.
bool HasPopupMenuFocus(CTaskInfo* node);

// The menu image "MenuBase.png" of "wnd.arc": a 256 x 256 system texture
// for the whole run, its video texture between a load and a release.
HRESULT LoadMenuResources();
void ReleaseMenuResources();
CVTexture* GetMenuImage();

// The popup's interface sounds go through this (null: RequestSystemSe), so
// that tests can hear them.
using MenuSoundFunc = bool (*)(std::int32_t index);
void SetMenuSoundFunc(MenuSoundFunc func);

TaskResult PopupMenuMove(CTaskInfo* task);
TaskResult PopupMenuDraw(CTaskInfo* task);

}  // namespace GsMenu
}  // namespace talvenia::engine
