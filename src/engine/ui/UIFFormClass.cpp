/*
 * Maps form class names to procedures through one constant table. FindFormClass compares names
 * exactly, in table order, and returns a pointer into that table, which lasts as long as the
 * program, so an item can keep it.
 */
#include <cstring>

#include "engine/ui/UIFButton.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFRadio.h"
#include "engine/ui/UIFScrollBar.h"

namespace talvenia::engine::GsUIF {

namespace {

// "Edit" is registered without a procedure: its items behave as "Item".
const GsUIFFormClass kFormClasses[] = {
    {"root", &RootFormProc},
    {"Item", &ItemFormProc},
    {"Button", &ButtonFormProc},
    {"ScrollBar", &ScrollBarFormProc},
    {"Radio", &RadioButtonFormProc},
    {"Edit", nullptr},
    {"", nullptr},
};

}  // namespace

const GsUIFFormClass* FindFormClass(const char* name) {
    if (name == nullptr)
        return nullptr;
    for (const GsUIFFormClass& c : kFormClasses) {
        // Both conditions are needed: "Edit" has no procedure either and must still be found.
        if (c.name[0] == '\0' && c.proc == nullptr)
            break;
        if (std::strcmp(c.name, name) == 0)
            return &c;
    }
    return nullptr;
}

}  // namespace talvenia::engine::GsUIF
