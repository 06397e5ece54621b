#pragma once
// A message window task on the program's graphics object (software
// device) under a real task controller, with the sample skin loaded by the
// skin job from a temporary data folder and the installed fonts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/task/TaskTestSupport.h"
#include "engine/advwindow/AdvWindow.h"
#include "engine/advwindow/AdvWindowState.h"
#include "engine/advwindow/WindowSkins.h"
#include "engine/font/FontTable.h"
#include "engine/picture/PictureFixture.h"
#include "engine/save/SystemInf.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "fixtures/SkinWriter.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/script/RbtsStream.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace advwindowtest {

class MessageWindowScene : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        opacity_ = g_SystemInf.GetWindowOpacity();
        speed_ = g_SystemInf.GetTextSpeed();
        animation_ = g_SystemInf.IsUiAnimation();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[i], nullptr), S_OK);
        SetHdDataFolder((dir_.path().string() + "/").c_str());
        fixtures::WriteFileBytes(
            dir_.File("wnd.arc"),
            fixtures::WriteSkinArchive(fixtures::WriteSkinText({Skin()}), {PictureSet()}));
        ASSERT_TRUE(fixtures::RunSkinJob());
        tasks_.emplace();
    }
    void TearDown() override {
        tasks_.reset();
        AdvWindow::ResetAdvWindowState();
        SetHdDataFolder("");
        ReleaseFonts();
        g_SystemInf.SetWindowOpacity(opacity_);
        g_SystemInf.SetTextSpeed(speed_);
        g_SystemInf.SetUiAnimation(animation_);
        PictureFixture::TearDown();
    }
    // The skin written to the archive.
    virtual fixtures::SkinRecord Skin() const {
        return fixtures::SampleSkin("Normal", "wnd_normal.4ag");
    }

    // Its picture set, as the sample data's: one picture of 640 x 256.
    virtual fixtures::SkinPictureSet PictureSet() const {
        return fixtures::MakeSkinPictureSet("wnd_normal.4ag", {{640, 256}});
    }

    // Creates the window as the adventure part does; with a skin, "Normal"
    // at (100, 300) and its default size.
    void CreateWindow(bool withSkin = true, GsUIF::CControl* control = nullptr) {
        AdvWindow::SAdvWindowCreateParam p;
        p.movePriority = 10;
        p.drawPriority = 0x06002738;
        p.textureCount = 1;
        p.textureSizes = &kTextureSide;
        p.control = control;
        p.itemId = 200;
        p.lineCapacity = 4;
        p.infoPack = &pack_;
        ASSERT_EQ(AdvWindow::Create(&node_, GetRootTask(), &p), S_OK);
        ASSERT_EQ(AdvWindow::GetAdvWindowWork(node_, &work_), S_OK);
        if (!withSkin)
            return;
        const AdvWindow::SAdvWindowSkinParam skin =
            fixtures::SkinParamOf(*AdvWindow::FindWindowSkin("Normal"));
        ASSERT_EQ(AdvWindow::SetSkin(node_, 0, &skin), S_OK);
        const AdvWindow::SSkinPoint at{100, 300};
        const AdvWindow::SSkinSize byDefault{-1, -1};
        ASSERT_EQ(AdvWindow::SetLayoutChecked(node_, &at, &byDefault), S_OK);
    }

    // Lines of text (Cp932 of UTF-8, one line per "\n") into stream.
    static void Page(lib::CRbtsStream& stream, const std::string& utf8) {
        stream.Reset();
        ASSERT_EQ(stream.AppendText(text::Utf8ToCp932(utf8).c_str()), S_OK);
    }
    HRESULT ShowPage(const lib::CRbtsStream& stream, bool hasName, std::uint32_t mode = 0,
                     const SAdvTextRuns& runs = {}) {
        return AdvWindow::ShowMessage(node_, 1, 0, 0, hasName, stream.LineCount(), stream.Lines(),
                                      runs, mode);
    }
    // Steps the work directly, bypassing the controller.
    void Steps(int n, std::uint32_t ms = 33) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(work_->Step(ms), S_OK);
    }

    static constexpr std::uint32_t kTextureSide = 1024;
    std::optional<tasktest::ControllerFixture> tasks_;
    CAdvTextInfoPack pack_;
    CTaskInfo* node_ = nullptr;
    AdvWindow::CTWork_AdvWindow* work_ = nullptr;
    std::uint32_t opacity_ = 0, speed_ = 0;
    bool animation_ = false;
};

}  // namespace advwindowtest

}  // namespace talvenia::engine
