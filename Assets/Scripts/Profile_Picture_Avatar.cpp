/*
 * Keeps the player's avatar number and name in step between the preference store, the name field
 * and the images and labels that show them, and picks a random opponent picture and name. start
 * reads the store and fills the screens, so it has to run before update, which takes the name
 * field's text as the current name, copies it to the labels and writes the choice back.
 * Select_Avatar changes the number between frames, and the next update stores it. The sprite list
 * is the common ground: an avatar number counts only while it indexes that list.
 */
#include "Assets/Scripts/Profile_Picture_Avatar.h"

#include <algorithm>
#include <initializer_list>

#include "engine/Game.h"

namespace {

// Reading and writing share these keys, so renaming one orphans the choices already stored under
// it.
const char* const kPictureKey = "Profile_Pic";
const char* const kNameKey = "Profile_Name";
const char* const kDefaultName = "Guest123";

// Unset handles are skipped, so a scene may leave out some of the places.
void showSprite(const eng::Ref<eng::Image>& image, const eng::Sprite& sprite) {
    if (image) image->setSprite(sprite);
}

// Most frames the text is already there: comparing is cheaper than copying it in again.
void mirror(const eng::Ref<eng::Text>& label, const std::string& text) {
    if (label && label->text() != text) eng::setText(label, text);
}

void showPlayerPicture(std::initializer_list<eng::Ref<eng::Image>> places, const eng::Sprite& sprite) {
    for (const auto& place : places) showSprite(place, sprite);
}

}  // namespace

void Profile_Picture_Avatar::registerClass(eng::ClassRegistry& registry) {
    registry.add<Profile_Picture_Avatar>("Profile_Picture_Avatar")
        .field("All_Sprites", &Profile_Picture_Avatar::All_Sprites)
        .field("All_Images", &Profile_Picture_Avatar::All_Images)
        .field("All_Names", &Profile_Picture_Avatar::All_Names)
        .field("Name_Field", &Profile_Picture_Avatar::Name_Field)
        .field("Dark_Img", &Profile_Picture_Avatar::Dark_Img)
        .field("Green_Img", &Profile_Picture_Avatar::Green_Img)
        .field("Main_Pic", &Profile_Picture_Avatar::Main_Pic)
        .field("Lobby_Img", &Profile_Picture_Avatar::Lobby_Img)
        .field("Game_Img", &Profile_Picture_Avatar::Game_Img)
        .field("Oppo_Game", &Profile_Picture_Avatar::Oppo_Game)
        .field("Game_Name", &Profile_Picture_Avatar::Game_Name)
        .field("Oppo_Game_Txt", &Profile_Picture_Avatar::Oppo_Game_Txt)
        .field("Player_Win", &Profile_Picture_Avatar::Player_Win)
        .field("Player_Lose", &Profile_Picture_Avatar::Player_Lose)
        .field("Oppo_Win", &Profile_Picture_Avatar::Oppo_Win)
        .field("Oppo_Lose", &Profile_Picture_Avatar::Oppo_Lose)
        .field("Player_Win_Name", &Profile_Picture_Avatar::Player_Win_Name)
        .field("Player_Lose_Name", &Profile_Picture_Avatar::Player_Lose_Name)
        .field("Oppo_Win_Name", &Profile_Picture_Avatar::Oppo_Win_Name)
        .field("Oppo_Lose_Name", &Profile_Picture_Avatar::Oppo_Lose_Name)
        .field("Profile_Pic_Num", &Profile_Picture_Avatar::Profile_Pic_Num)
        .field("Profile_Name", &Profile_Picture_Avatar::Profile_Name)
        .field("oppo_name", &Profile_Picture_Avatar::oppo_name)
        .field("oppo_image", &Profile_Picture_Avatar::oppo_image)
        .operation("Select_Avatar", &Profile_Picture_Avatar::Select_Avatar);
}

// The picture number is read before the opponent is drawn, because that draw leaves out the
// player's number.
void Profile_Picture_Avatar::start() {
    if (All_Sprites.empty() || All_Names.empty()) {
        log().error("Profile_Picture_Avatar: the scene gives no avatars or no opponent names");
        return;
    }
    Profile_Pic_Num = storedPictureNumber();
    Profile_Name = storedName();
    // The field must hold the stored name before the first update, which would otherwise take the
    // field's old text as the new name and store it.
    if (Name_Field) Name_Field->setText(Profile_Name);
    eng::setText(Game_Name, Profile_Name);
    showPlayerPicture({Main_Pic, Lobby_Img, Game_Img, Player_Win, Player_Lose}, chosenSprite());

    drawOpponentPicture();
    const int nameDraw = random().range(0, static_cast<int>(All_Names.size()));
    oppo_name = All_Names[static_cast<size_t>(nameDraw)];
    eng::setText(Oppo_Win_Name, oppo_name);
    eng::setText(Oppo_Lose_Name, oppo_name);
}

// The field wins over Profile_Name, so a name set only in Profile_Name is overwritten here when a
// field exists.
void Profile_Picture_Avatar::update() {
    if (Name_Field && Name_Field->text() != Profile_Name) Profile_Name = Name_Field->text();
    // Pointers to the handles: copying a handle costs two atomic counts.
    for (const eng::Ref<eng::Text>* label : {&Game_Name, &Player_Win_Name, &Player_Lose_Name})
        mirror(*label, Profile_Name);
    mirror(Oppo_Game_Txt, oppo_name);
    storeChoice();
}

// Written again only when the choice or the store changed since the last write: else the store
// holds these very values already.
void Profile_Picture_Avatar::storeChoice() {
    // stored_ starts empty, so the first call always writes. That also replaces an unusable stored
    // number: with 5 avatars a stored 9 is read as 0, and 0 is written back.
    if (stored_ && stored_->changes == prefs().changes() && stored_->picture == Profile_Pic_Num &&
        stored_->name == Profile_Name)
        return;
    prefs().setInt(kPictureKey, Profile_Pic_Num);
    prefs().setString(kNameKey, Profile_Name);
    // The count is taken after both writes; taken earlier, it would make our own writes look like
    // someone else's and cause a write every frame.
    stored_ = Stored{prefs().changes(), Profile_Pic_Num, Profile_Name};
}

void Profile_Picture_Avatar::Select_Avatar(int Num) {
    if (!fitsAvatarList(Num)) {
        log().error("Profile_Picture_Avatar: no avatar " + std::to_string(Num) + " among " +
                    std::to_string(All_Sprites.size()));
        return;
    }
    // All tiles go dark first, so that only the chosen one ends up green.
    Clear_All();
    const eng::Sprite& sprite = All_Sprites[static_cast<size_t>(Num)];
    showSprite(Main_Pic, sprite);
    // The tile list may be shorter than the sprite list; such an avatar is still chosen, just
    // without a highlight.
    if (static_cast<size_t>(Num) < All_Images.size())
        showSprite(All_Images[static_cast<size_t>(Num)], Green_Img);
    Profile_Pic_Num = Num;
    if (Name_Field) Name_Field->setText(Profile_Name);
    showPlayerPicture({Game_Img, Player_Win, Player_Lose, Lobby_Img}, sprite);
    // The opponent keeps its picture unless the player has just taken it. Profile_Pic_Num is
    // already the new number here, which the redraw needs to avoid it.
    if (oppo_image == sprite) drawOpponentPicture();
}

// Among the avatars other than the player's: the two sides never share a face. With a single
// avatar there is no other, and the opponent has it too.
void Profile_Picture_Avatar::drawOpponentPicture() {
    // Needs a non-empty sprite list. Draws from one number fewer than there are avatars, then
    // steps over the player's: with 5 avatars and the player on 2, draws 0 and 1 stay while 2 and
    // 3 become 3 and 4.
    const int others = static_cast<int>(All_Sprites.size()) - 1;
    int draw = random().range(0, std::max(others, 1));
    if (others > 0 && draw >= Profile_Pic_Num) ++draw;
    oppo_image = All_Sprites[static_cast<size_t>(draw)];
    for (const auto& place : {Oppo_Game, Oppo_Win, Oppo_Lose}) showSprite(place, oppo_image);
}

// A number left from a larger avatar set would index past the list: the first avatar stands in.
int Profile_Picture_Avatar::storedPictureNumber() const {
    const int number = prefs().getInt(kPictureKey, 0);
    return fitsAvatarList(number) ? number : 0;
}

// With an empty list the number falls back to 0, which does not fit either, so the result is an
// empty sprite.
eng::Sprite Profile_Picture_Avatar::storedPicture() const {
    const int number = storedPictureNumber();
    return fitsAvatarList(number) ? All_Sprites[static_cast<size_t>(number)] : eng::Sprite();
}

std::string Profile_Picture_Avatar::storedName() const { return prefs().getString(kNameKey, kDefaultName); }

// Follows the number in memory, which is 0 until start has read the store; storedPicture reads the
// store itself.
eng::Sprite Profile_Picture_Avatar::chosenSprite() const {
    if (!fitsAvatarList(Profile_Pic_Num)) return {};
    return All_Sprites[static_cast<size_t>(Profile_Pic_Num)];
}

void Profile_Picture_Avatar::Clear_All() {
    for (const auto& tile : All_Images) showSprite(tile, Dark_Img);
}

// With 3 sprites, 0 to 2 fit; with none, no number does.
bool Profile_Picture_Avatar::fitsAvatarList(int number) const {
    return number >= 0 && static_cast<size_t>(number) < All_Sprites.size();
}
