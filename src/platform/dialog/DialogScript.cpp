#include "platform/dialog/DialogScript.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "platform/dialog/Controls.h"
#include "platform/dialog/Dialog.h"
#include "platform/os/File.h"
#include "platform/os/Process.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::dialog {
namespace {

constexpr std::size_t kMaxScriptFile = 1 << 20;

struct ScriptState {
    bool loaded = false;
    std::unique_ptr<DialogScript> script;
};

ScriptState& State() {
    static ScriptState state;
    return state;
}

int Number(const std::string& s) {
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 0));
}

// The input a pad step holds: pad * kScriptPadInputs + input, or -1.
int& HeldPadInput() {
    static int held = -1;
    return held;
}

}  // namespace

DialogScript DialogScript::Parse(std::string_view text) {
    DialogScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        std::istringstream words(line);
        ScriptStep step;
        if (!(words >> step.verb))
            continue;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (step.verb == "dialog") {
            script.sections_.push_back({rest, {}, false});
            continue;
        }
        if (script.sections_.empty())
            continue;
        std::istringstream args(rest);
        std::string a, b, c;
        args >> a >> b >> c;
        if (step.verb == "check" || step.verb == "set" || step.verb == "select" ||
            step.verb == "dblclick") {
            if (a.empty() || b.empty())
                continue;
            step.id = Number(a);
            step.value = Number(b);
        } else if (step.verb == "radio" || step.verb == "button") {
            if (a.empty())
                continue;
            step.id = Number(a);
        } else if (step.verb == "colour") {
            if (a.empty())
                continue;
            step.value = static_cast<int>(std::strtoul(a.c_str(), nullptr, 0));
        } else if (step.verb == "folder" || step.verb == "file") {
            if (rest.empty())
                continue;
            step.text = rest;
        } else if (step.verb == "capture") {
            if (a.empty())
                continue;
            step.text = a;
        } else if (step.verb == "page") {
            if (a.empty())
                continue;
            step.value = Number(a);
        } else if (step.verb == "text") {
            if (a.empty())
                continue;
            step.id = Number(a);
            const auto space = rest.find(' ');
            step.text = space == std::string::npos ? std::string() : rest.substr(space + 1);
        } else if (step.verb == "pad") {
            if (a.empty() || b.empty())
                continue;
            step.id = Number(a);
            step.value = Number(b);
            if (step.id < 1 || step.id > static_cast<int>(kScriptPads) || step.value < 0 ||
                step.value >= static_cast<int>(kScriptPadInputs))
                continue;
        } else if (step.verb == "key") {
            if (a.empty())
                continue;
            step.value = Number(a);
            step.alt = b == "alt" || c == "alt";
            step.shift = b == "shift" || c == "shift";
        } else if (step.verb != "close") {
            continue;
        }
        script.sections_.back().steps.push_back(step);
    }
    return script;
}

const DialogScript::Steps* DialogScript::Take(const std::string& captionCp932) {
    const std::string caption = text::Cp932ToUtf8(captionCp932);
    for (Section& s : sections_)
        if (!s.used && (s.caption == "*" || s.caption == caption)) {
            s.used = true;
            return &s.steps;
        }
    return nullptr;
}

DialogScript* ActiveDialogScript() {
    ScriptState& st = State();
    if (!st.loaded) {
        st.loaded = true;
        const std::string path = os::GetEnvironment("TALVENIA_DIALOG_SCRIPT");
        std::string text;
        if (!path.empty() &&
            os::ReadSmallFile(path.c_str(), kMaxScriptFile, &text) == os::ERROR_SUCCESS)
            st.script = std::make_unique<DialogScript>(DialogScript::Parse(text));
    }
    return st.script.get();
}

void SetDialogScript(std::string_view text) {
    ScriptState& st = State();
    st.loaded = true;
    st.script = text.empty() ? nullptr : std::make_unique<DialogScript>(DialogScript::Parse(text));
}

namespace {
std::string& CaptureFolder() {
    static std::string folder;
    return folder;
}
}  // namespace

void SetDialogCaptureFolder(const std::string& folder) {
    CaptureFolder() = folder;
}

bool CaptureDialog(CDialog& dialog, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name == "." || name == "..")
        return false;
    std::string folder = CaptureFolder();
    if (folder.empty())
        folder = os::GetEnvironment("TALVENIA_DIALOG_CAPTURE");
    const std::string path = folder.empty() ? name : folder + "/" + name;
    dialog.Frame(1.0f / 60.0f);
    const gpu::PresentedImage image = dialog.Picture();
    if (image.pixels.empty())
        return false;
    std::vector<std::uint8_t> rgba(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        rgba[4 * i] = static_cast<std::uint8_t>(p >> 16);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(p);
        rgba[4 * i + 3] = 0xFF;
    }
    std::vector<std::uint8_t> png;
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    if (stbi_write_png_to_func(
            [](void* context, void* data, int size) {
                auto* out = static_cast<std::vector<std::uint8_t>*>(context);
                const auto* bytes = static_cast<const std::uint8_t*>(data);
                out->insert(out->end(), bytes, bytes + size);
            },
            &png, w, h, 4, rgba.data(), w * 4) == 0)
        return false;
    os::ScopedHandle file(os::CreateFile(path.c_str(), os::kAccessWrite, os::kShareNone,
                                         os::FileDisposition::CreateAlways));
    std::uint32_t done = 0;
    return file.Get() != os::kInvalidFile &&
           os::WriteFile(file.Get(), png.data(), static_cast<std::uint32_t>(png.size()), &done) &&
           done == png.size();
}

void ApplyStep(CDialog& dialog, const ScriptStep& step) {
    if (dialog.GetScriptHandler() && dialog.GetScriptHandler()(dialog, step))
        return;
    Control* c = dialog.Item(step.id);
    if (step.verb == "check") {
        if (c != nullptr && (c->check == BST_CHECKED) != (step.value != 0))
            CallControlProc(c->proc, *c, BM_CLICK, 0, 0);
    } else if (step.verb == "radio" || step.verb == "button") {
        if (c != nullptr)
            CallControlProc(c->proc, *c, BM_CLICK, 0, 0);
    } else if (step.verb == "set") {
        if (c != nullptr && c->kind == ControlKind::TrackBar) {
            CallControlProc(c->proc, *c, TBM_SETPOS, 1, step.value);
            dialog.Scroll(*c, TB_THUMBPOSITION);
            dialog.Scroll(*c, TB_ENDTRACK);
        }
    } else if (step.verb == "select") {
        if (c == nullptr)
            return;
        if (c->kind == ControlKind::ListView) {
            ClickRow(*c, step.value);
        } else if (c->kind == ControlKind::TreeView) {
            const auto items = VisibleTreeItems(*c);
            if (step.value >= 0 && static_cast<std::size_t>(step.value) < items.size())
                SelectTreeItem(*c, items[static_cast<std::size_t>(step.value)]->handle);
        } else if (c->kind == ControlKind::ListBox) {
            // As a click on the row: its owner hears of a change.
            const int before = c->listSelection;
            CallControlProc(c->proc, *c, LB_SETCURSEL, static_cast<std::uint64_t>(step.value), 0);
            if (c->listSelection != before && c->listSelection >= 0)
                dialog.Command(*c, LBN_SELCHANGE);
        }
    } else if (step.verb == "dblclick") {
        // The press selects the row under it (none outside the rows), then the list hears the
        // double-click.
        if (c == nullptr || c->kind != ControlKind::ListBox)
            return;
        const int before = c->listSelection;
        CallControlProc(c->proc, *c, LB_SETCURSEL, static_cast<std::uint64_t>(step.value), 0);
        if (c->listSelection != before && c->listSelection >= 0)
            dialog.Command(*c, LBN_SELCHANGE);
        CallControlProc(c->proc, *c, WM_LBUTTONDBLCLK, 0, 0);
    } else if (step.verb == "page") {
        for (const auto& control : dialog.Controls())
            if (control->kind == ControlKind::TreeView) {
                const auto items = VisibleTreeItems(*control);
                if (step.value >= 0 && static_cast<std::size_t>(step.value) < items.size())
                    SelectTreeItem(*control, items[static_cast<std::size_t>(step.value)]->handle);
                break;
            }
    } else if (step.verb == "text") {
        if (c == nullptr)
            return;
        dialog.SetFocus(c);
        while (!c->text.empty()) {
            const std::size_t before = c->text.size();
            dialog.Char(8);
            if (c->text.size() == before)
                break;
        }
        dialog.TypeText(text::Utf8ToCp932(step.text));
    } else if (step.verb == "key") {
        dialog.KeyDown(static_cast<std::uint8_t>(step.value), step.alt, step.shift);
    } else if (step.verb == "pad") {
        if (step.id < 1 || step.id > static_cast<int>(kScriptPads) || step.value < 0 ||
            step.value >= static_cast<int>(kScriptPadInputs))
            return;
        HeldPadInput() = (step.id - 1) * static_cast<int>(kScriptPadInputs) + step.value;
        const std::uint32_t frame = DialogFrameMs();
        for (std::uint32_t t = 0; t < kScriptPadHoldMs; t += frame)
            dialog.AdvanceClock(frame);
        HeldPadInput() = -1;
    } else if (step.verb == "capture") {
        CaptureDialog(dialog, step.text);
    } else if (step.verb == "close") {
        dialog.Send(WM_CLOSE);
    }
}

bool IsScriptedPadHeld(std::uint32_t pad, std::uint32_t input) {
    return pad < kScriptPads && input < kScriptPadInputs &&
           HeldPadInput() == static_cast<int>(pad * kScriptPadInputs + input);
}

}  // namespace talvenia::dialog
