/*
 * Drives the avatar and name picker in the loaded game scene: a test clicks a tile or fills the
 * name field, lets a frame finish, then compares the pictures, the labels and the stored
 * preferences. The link between loads is the pair of keys "Profile_Pic" and "Profile_Name", so
 * persistence is checked by reloading the scene and reading the screen again. The opponent's name
 * and picture are drawn at random, so those tests repeat the load and check what must hold for
 * each draw. The last test measures text with a real SDL renderer instead.
 */
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Assets/Scripts/Profile_Picture_Avatar.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/ui/InputField.h"
#include "tests/engine/RendererMetrics.h"
#include "tests/game/GameScene.h"

namespace {

// The helpers turn images and labels into plain strings, so that a whole set of places is compared
// at once and a failure prints which one differs.
class AvatarPickerTest : public GameScene {
protected:
    static constexpr const char* kTiles = "PopupCanvas/Profile_Popup/panel/tiles/tile";
    static constexpr const char* kField = "PopupCanvas/Profile_Popup/panel/nameField";

    // Looked up at each call, so that after reloadScene() a test reads the picker of the scene
    // then loaded. A reference kept in a local is good only until the next reload.
    Profile_Picture_Avatar& picker() { return *scene().findObjectOfType<Profile_Picture_Avatar>(); }
    // A missing image or an image without a sprite gives "", which fails a comparison with a path
    // instead of dereferencing null.
    std::string spritePath(const eng::Ref<eng::Image>& image) {
        return image && image->sprite() ? image->sprite()->path : "";
    }
    // The picker reads the store before its first frame after the load.
    void reloadScene() {
        reload();
        finishFrame();
    }
    // Numbers count from 0 and are at once the tile, the list index and the file number: avatar(3)
    // is "Art/avatars/avatar3.svg".
    std::string avatar(int number) { return "Art/avatars/avatar" + std::to_string(number) + ".svg"; }

    // The five places that show the player's own picture.
    std::vector<std::string> playerPictures() {
        auto& p = picker();
        return {spritePath(p.Main_Pic), spritePath(p.Game_Img), spritePath(p.Lobby_Img),
                spritePath(p.Player_Win), spritePath(p.Player_Lose)};
    }
    // The input field comes first, then the three labels, so a comparison also proves that the
    // field itself was filled with the name.
    std::vector<std::string> playerNames() {
        auto& p = picker();
        return {p.Name_Field->text(), p.Game_Name->text(), p.Player_Win_Name->text(),
                p.Player_Lose_Name->text()};
    }
    // Checks the unchosen tiles too, so a frame left behind on an earlier pick fails.
    void expectTilesFramed(int chosen) {
        for (size_t i = 0; i < picker().All_Images.size(); ++i)
            EXPECT_EQ(spritePath(picker().All_Images[i]),
                      static_cast<int>(i) == chosen ? "Art/ui/Green_Img.svg" : "Art/ui/Dark_Img.svg")
                << "tile " << i;
    }
};

TEST_F(AvatarPickerTest, TheSceneOffersEightAvatarsEachWithItsTile) {
    const auto& p = picker();
    // Other tests click tiles 0 to 7, so fewer than eight avatars stops this one here.
    ASSERT_GE(p.All_Sprites.size(), 8u);
    ASSERT_EQ(p.All_Images.size(), p.All_Sprites.size());
    EXPECT_FALSE(p.All_Names.empty());
    EXPECT_EQ(object(kField).getComponent<eng::InputField>()->characterLimit(), 16);
    for (size_t i = 0; i < p.All_Images.size(); ++i) {
        const auto* button = object(kTiles + std::to_string(i)).getComponent<eng::Button>();
        EXPECT_EQ(button->onClick().text(), "Profile_Picture_Avatar.Select_Avatar");
        // The argument is what tells the shared handler which tile was pressed, so it has to equal
        // the tile's place in the list.
        EXPECT_EQ(button->arg(), static_cast<int>(i));
    }
}

TEST_F(AvatarPickerTest, AFreshInstallShowsTheFirstAvatarAndTheGuestName) {
    EXPECT_EQ(playerPictures(), std::vector<std::string>(5, avatar(0)));
    EXPECT_EQ(playerNames(), std::vector<std::string>(4, "Guest123"));
    EXPECT_EQ(pref("Profile_Pic"), 0);
    // The fallback differs from the expected name, so this passes only if the name was really
    // stored.
    EXPECT_EQ(prefs().getString("Profile_Name", ""), "Guest123");
}

TEST_F(AvatarPickerTest, APickedAvatarIsFramedShownEverywhereAndSurvivesAReload) {
    for (int press = 0; press < 2; ++press) {  // the same pick twice is the same as once
        click(kTiles + std::to_string(3));
        expectTilesFramed(3);
        EXPECT_EQ(playerPictures(), std::vector<std::string>(5, avatar(3)));
    }
    finishFrame();
    EXPECT_EQ(pref("Profile_Pic"), 3);
    reloadScene();
    EXPECT_EQ(playerPictures(), std::vector<std::string>(5, avatar(3)));
}

TEST_F(AvatarPickerTest, ATypedNameShowsInTheSameFrameAndSurvivesAReload) {
    auto* field = object(kField).getComponent<eng::InputField>();
    // type() adds to what is there, "Guest123" becoming "Guest123Z", while setText() below
    // replaces the whole text.
    field->type("Z");
    finishFrame();
    EXPECT_EQ(playerNames(), std::vector<std::string>(4, "Guest123Z"));
    field->setText("");
    finishFrame();
    // Here "" is the expected value, so the fallback has to be something else or a key that was
    // never written would pass.
    EXPECT_EQ(prefs().getString("Profile_Name", "missing"), "") << "an empty field stores an empty name";
    field->setText("Moonbeam");
    finishFrame();
    reloadScene();
    EXPECT_EQ(playerNames(), std::vector<std::string>(4, "Moonbeam"));
}

// The picker writes only what changed: a value or a label changed behind its back is put right
// at the next frame all the same, as when it wrote everything at every frame.
TEST_F(AvatarPickerTest, WhatIsChangedBehindThePickersBackIsPutRightAtTheNextFrame) {
    auto& p = picker();
    finishFrame();
    // The store and two labels are overwritten directly, but not the name field or the pick, which
    // are what the picker restores from.
    prefs().setString("Profile_Name", "Intruder");
    prefs().setInt("Profile_Pic", 5);
    eng::setText(p.Game_Name, "Intruder");
    eng::setText(p.Oppo_Game_Txt, "Intruder");
    finishFrame();
    EXPECT_EQ(prefs().getString("Profile_Name", ""), "Guest123");
    EXPECT_EQ(pref("Profile_Pic"), 0);
    EXPECT_EQ(playerNames(), std::vector<std::string>(4, "Guest123"));
    EXPECT_EQ(p.Oppo_Game_Txt->text(), p.oppo_name);
    click(kTiles + std::to_string(2));
    finishFrame();
    EXPECT_EQ(pref("Profile_Pic"), 2) << "a new pick is written though the store did not change";
    // The same word as before, now entered through the field: this time it is the player's own
    // change and has to be kept.
    object(kField).getComponent<eng::InputField>()->setText("Intruder");
    finishFrame();
    EXPECT_EQ(prefs().getString("Profile_Name", ""), "Intruder");
    EXPECT_EQ(pref("Profile_Pic"), 2);
}

TEST_F(AvatarPickerTest, TheOpponentIsDrawnFromTheListsAtEveryLoad) {
    auto& p = picker();
    EXPECT_FALSE(p.oppo_name.empty());
    EXPECT_EQ(p.Oppo_Game_Txt->text(), p.oppo_name);
    EXPECT_EQ(p.Oppo_Win_Name->text(), p.oppo_name);
    EXPECT_EQ(p.Oppo_Lose_Name->text(), p.oppo_name);
    EXPECT_EQ(spritePath(p.Oppo_Game), p.oppo_image->path);
    EXPECT_EQ(spritePath(p.Oppo_Win), p.oppo_image->path);
    EXPECT_EQ(spritePath(p.Oppo_Lose), p.oppo_image->path);
    std::vector<std::string> names;
    for (int load = 0; load < 12; ++load) {
        reloadScene();
        names.push_back(picker().oppo_name);
    }
    // Sorting comes first because std::unique drops only neighbouring duplicates. Its end minus
    // the beginning is the number of different names; more than 1 in twelve loads is enough, as
    // repeats are allowed.
    std::sort(names.begin(), names.end());
    EXPECT_GT(std::unique(names.begin(), names.end()) - names.begin(), 1) << "drawn anew at each load";
}

// The two sides never share a face: the opponent's picture is drawn among the other avatars, and
// a pick of the opponent's picture draws the opponent another.
TEST_F(AvatarPickerTest, TheOpponentNeverHasThePlayersPicture) {
    for (int chosen = 0; chosen < 8; ++chosen) {
        click(kTiles + std::to_string(chosen));
        finishFrame();
        // The draw is random, so each pick is tried over six loads, 48 in all.
        for (int load = 0; load < 6; ++load) {
            reloadScene();
            ASSERT_EQ(picker().Profile_Pic_Num, chosen);
            EXPECT_NE(picker().oppo_image->path, avatar(chosen)) << chosen;
            EXPECT_EQ(spritePath(picker().Oppo_Game), picker().oppo_image->path);
        }
    }
    // A copy of the path, since the click below changes the opponent's picture.
    const std::string taken = picker().oppo_image->path;
    // The position in the list is also the number of the tile to click, so the player takes
    // exactly the opponent's picture.
    const auto number =
        static_cast<int>(std::find_if(picker().All_Sprites.begin(), picker().All_Sprites.end(),
                                      [&](const eng::Sprite& s) { return s->path == taken; }) -
                         picker().All_Sprites.begin());
    click(kTiles + std::to_string(number));
    EXPECT_NE(picker().oppo_image->path, taken);
    for (const auto* place : {&picker().Oppo_Game, &picker().Oppo_Win, &picker().Oppo_Lose})
        EXPECT_EQ(spritePath(*place), picker().oppo_image->path);
}

// A number left from a larger avatar set shows the first avatar and is stored as 0.
TEST_F(AvatarPickerTest, AStoredAvatarOutsideTheListShowsTheFirst) {
    // 8 is the first number past avatars 0 to 7, 200 is far past them and -1 lies below. The 8 has
    // to grow if the list does.
    for (const int stored : {8, 200, -1}) {
        prefs().setInt("Profile_Pic", stored);
        reloadScene();
        EXPECT_EQ(playerPictures(), std::vector<std::string>(5, avatar(0))) << stored;
        EXPECT_EQ(pref("Profile_Pic"), 0) << stored;
    }
}

// Laid out with the real font: a full field of the widest letters stays on one line, whole.
TEST_F(AvatarPickerTest, SixteenWideLettersFitTheNameFieldOnOneLine) {
    // Has to come before the video subsystem starts, because SDL chooses its driver then; the 1
    // replaces a value already set in the environment.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The target and the renderer live in this inner block so that both are destroyed before
        // the video subsystem is shut down.
        auto target = eng::OffscreenTarget::create(1920, 1080);
        ASSERT_TRUE(target) << target.error();
        eng::SdlRenderer renderer(target.value()->renderer(), runtime().log());
        auto* field = object(kField).getComponent<eng::InputField>();
        // Four letters over the limit of 16, so the cut and the widest full field are tested
        // together.
        field->setText(std::string(20, 'W'));
        ASSERT_EQ(field->text(), std::string(16, 'W')) << "the limit cuts what is typed";
        EXPECT_EQ(label(std::string(kField) + "/count"), "16/16") << "and says so as it does";
        const eng::Text& shown = *field->shownText();
        const eng::TextLayout& layout = shown.fitted(RendererMetrics(renderer, shown.bold()));
        // Has to hold before lines[0] is read below.
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines[0], field->text()) << "nothing is cut";
        // Measured at the size the fitting chose, which may be smaller than the preferred one but,
        // as checked next, not below the minimum.
        EXPECT_LE(renderer.textWidth(layout.lines[0], layout.fontSize, shown.bold()),
                  shown.referenceRect().w);
        EXPECT_GE(layout.fontSize, shown.minFontSize());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
