#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Game.h"

// The player's avatar and name: picked in the avatar popup, kept in the preference store, and
// mirrored onto the lobby, the play screen and both result screens. Also draws the opponent's
// picture and name for this scene load.
class Profile_Picture_Avatar : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

    std::vector<eng::Sprite> All_Sprites;
    std::vector<eng::Ref<eng::Image>> All_Images;
    std::vector<std::string> All_Names;
    eng::Ref<eng::InputField> Name_Field;
    eng::Sprite Dark_Img;
    eng::Sprite Green_Img;
    eng::Ref<eng::Image> Main_Pic;
    eng::Ref<eng::Image> Lobby_Img;
    eng::Ref<eng::Image> Game_Img;
    eng::Ref<eng::Image> Oppo_Game;
    eng::Ref<eng::Text> Game_Name;
    eng::Ref<eng::Text> Oppo_Game_Txt;
    eng::Ref<eng::Image> Player_Win;
    eng::Ref<eng::Image> Player_Lose;
    eng::Ref<eng::Image> Oppo_Win;
    eng::Ref<eng::Image> Oppo_Lose;
    eng::Ref<eng::Text> Player_Win_Name;
    eng::Ref<eng::Text> Player_Lose_Name;
    eng::Ref<eng::Text> Oppo_Win_Name;
    eng::Ref<eng::Text> Oppo_Lose_Name;
    int Profile_Pic_Num = 0;
    std::string Profile_Name;
    std::string oppo_name;
    eng::Sprite oppo_image;

    // Reads the stored choice, shows it and draws the opponent.
    void start() override;
    // Mirrors the name field and stores both values.
    void update() override;
    // A tile's press: `Num` is its avatar number.
    void Select_Avatar(int Num);

    // The picture of the chosen avatar; empty when the list is.
    eng::Sprite chosenSprite() const;
    // The choice as the store holds it, for those who need it before this component has read it.
    int storedPictureNumber() const;
    eng::Sprite storedPicture() const;
    std::string storedName() const;

private:
    // What update last wrote to the preferences, and the store's count of changes after it.
    struct Stored {
        unsigned long long changes;
        int picture;
        std::string name;
    };

    void Clear_All();
    void drawOpponentPicture();
    void storeChoice();
    bool fitsAvatarList(int number) const;

    std::optional<Stored> stored_;
};
