#pragma once
// A property sheet whose pages are chosen from a tree view instead of tabs.
// The owner dialog gives two placeholders: the tree takes the first one's
// place, the pages (child dialogs) the second one's. The owner clears the
// sheet when it is destroyed (WM_DESTROY), as it would destroy a Win32 one.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"

namespace talvenia::dialog {

class CListPropSheet;

// What the owner describes a page with.
struct PageDescription {
    std::uint32_t id = 0;          // below 0x10000
    std::int32_t parent = -1;      // -1: a top-level page
    const char* name = nullptr;    // CP932; null: "item <id>"
    std::uint32_t nameLength = 0;  // bytes
    int templateId = 0;            // a registered dialog template
    DialogProc pageProc;
    std::intptr_t userValue = 0;  // the page window's DWL_USER
    std::intptr_t ownerValue = 0;
};

struct PageRecord {
    PageDescription description;
    std::intptr_t treeItem = 0;
    std::string name;  // at most 64 bytes
};

// lParam of the notification message: code 1 before a page change (a
// non-zero answer from the page or the owner keeps the old page), 2 after.
struct PageNotification {
    int code = 0;
    CListPropSheet* sheet = nullptr;
    std::int32_t newId = 0;
    std::int32_t oldId = 0;
    const PageRecord* newRecord = nullptr;
    const PageRecord* oldRecord = nullptr;
};

constexpr std::uint32_t kMaxPageId = 0x10000;
constexpr std::size_t kMaxPageName = 64;

class CListPropSheet {
public:
    CListPropSheet() = default;
    virtual ~CListPropSheet();
    CListPropSheet(const CListPropSheet&) = delete;
    CListPropSheet& operator=(const CListPropSheet&) = delete;

    bool Create(CDialog& owner, int treeId, int pageId, int blankTemplateId,
                std::uint32_t notifyMessage);
    bool AddPage(const PageDescription* description);
    // Copies the stored description of the page named by description->id.
    bool GetPage(PageDescription* description) const;
    // -1: the first page in id order.
    bool SelectPage(std::int32_t id);
    bool ReloadPage();
    // The owner's procedure passes its messages here first.
    bool HandleOwnerMessage(CDialog& window, std::uint32_t message, std::uint64_t wparam,
                            std::intptr_t lparam, std::intptr_t* result);
    std::int32_t GetCurrentPageId() const { return currentId_; }
    void Clear();

    // The page shown now (null: none).
    CDialog* PageWindow() const { return page_.get(); }
    Control* Tree() const;

private:
    bool SwitchPage(std::int32_t id, bool forced);
    bool CreatePageWindow(const PageRecord* record);
    void DestroyPageWindow();
    std::intptr_t PageProc(CDialog& page, std::uint32_t message, std::uint64_t wparam,
                           std::intptr_t lparam);

    CDialog* owner_ = nullptr;
    int treeId_ = 0;
    std::unique_ptr<CDialog> page_;
    // Pages switched away from, kept a little: the switch may come from a
    // click the old page is still drawing.
    std::vector<std::unique_ptr<CDialog>> retired_;
    int blankTemplate_ = 0;
    std::uint32_t message_ = 0;
    std::map<std::uint32_t, std::unique_ptr<PageRecord>> pages_;
    std::int32_t currentId_ = -1;
    const PageRecord* current_ = nullptr;
    ControlProc treePrevious_;
    Rect pageRect_;
    bool pageInitialised_ = false;
};

}  // namespace talvenia::dialog
