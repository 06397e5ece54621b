// The dialog area's reset puts back everything the dialogs share.
#include "engine/dialog/DialogState.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"

namespace talvenia::engine {

namespace {

class DialogStateTest : public dialogtest::DialogFixture {};

// The fixture loads the pictures, builds both skins and records sounds.
TEST_F(DialogStateTest, TheResetReleasesThePicturesAndEmptiesTheSkins) {
    // The reset is only worth testing from a loaded state, so the pictures, a filled skin and a
    // working sound recorder are all proved first.
    ASSERT_TRUE(AreDialogTexturesLoaded());
    ASSERT_NE(MessageDialogBoxDescs()[0].texture, nullptr);
    dialogparts::RequestSound(3);
    ASSERT_EQ(dialogtest::Sounds().size(), 1u);
    // Read while the pictures are still loaded, so the same query after the reset has to give a
    // strictly larger figure.
    const std::uint32_t free = graphics().GetDevicePointer()->GetAvailableTextureMem();

    ResetDialogState();
    EXPECT_FALSE(AreDialogTexturesLoaded());
    EXPECT_GT(graphics().GetDevicePointer()->GetAvailableTextureMem(), free)
        << "the video textures given back";
    for (std::uint32_t i = 0; i < kDialogPictureCount; ++i)
        EXPECT_EQ(GetDialogTexture(i), nullptr) << i;
    for (const AdvWindow::SPolyWindowDesc* descs :
         {QueryDialogBoxDescs(), QueryDialogButtonDescs(), MessageDialogBoxDescs()})
        for (int layer = 0; layer < 2; ++layer) {
            EXPECT_EQ(descs[layer].texture, nullptr) << layer;
            EXPECT_EQ(descs[layer].status, nullptr) << layer;
            EXPECT_EQ(descs[layer].frame[0], 0) << layer;
        }
    EXPECT_EQ(DialogCheckBoxCells()[1].y, 0);
    // The fixture made this same call with success after both skin inits. Its refusal here shows
    // that the reset also takes back what the upload works from.
    EXPECT_EQ(UploadDialogTextures(), HR_NOT_READY);
    dialogparts::RequestSound(3);
    EXPECT_EQ(dialogtest::Sounds().size(), 1u) << "no recorder";

    // The next load starts from nothing.
    ASSERT_EQ(InitMessageDialogSkin(), S_OK);
    // No upload is called after the reset, so this texture comes from the skin init alone.
    EXPECT_NE(MessageDialogBoxDescs()[0].texture, nullptr);
}

}  // namespace

}  // namespace talvenia::engine
