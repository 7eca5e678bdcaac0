/*
 * Checks which assets folder is chosen for a program, given its path, the build folder and the
 * source tree's assets. The fixture lays out a scratch tree, and a table case puts a scene into
 * some of its folders, asks eng::findAssetsFolder and compares the folder found. The program files
 * are never created there, so the choice rests on paths and on where a scene lies. The last test
 * asks for the path of the test program itself, which does exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AssetsFolder.h"
#include "tests/engine/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A prefix with an installed program, a build folder with its program and a source tree, each
// with or without a scene, as a table case asks.
class AssetsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = scratch_.path();
        for (const char* folder : {"prefix/bin", "build", "source/Assets", "elsewhere"})
            fs::create_directories(root_ / folder);
    }

    // Game.scene.json is what makes a folder count as assets; its content is just an empty object,
    // as these tests look only at whether the file is there.
    void addScene(const fs::path& assets) {
        fs::create_directories(assets / "Scenes");
        writeFile(assets / "Scenes" / "Game.scene.json", "{}");
    }

    eng::AssetsPlaces places(const std::string& program) const {
        return {root_ / program, root_ / "build", root_ / "source" / "Assets"};
    }

    ScratchFolder scratch_{"assets-folder"};
    fs::path root_;
};

TEST_F(AssetsFolderTest, TheInstalledAssetsComeFirstThenTheSourceTreeFromTheBuildFolder) {
    struct Case {
        std::string name;
        std::vector<std::string> scenes;  // asset folders that hold the scene
        std::string program;
        std::string found;  // relative to the scratch folder; empty: none
    };
    // "build2" begins with the same letters as "build", so a comparison of the paths as plain text
    // would wrongly accept it. The path through ".." has to be resolved before it can be seen to
    // lie in the build folder.
    const std::vector<Case> cases{
        {"installed",
         {"prefix/share/lane-stampede", "source/Assets"},
         "prefix/bin/stampede",
         "prefix/share/lane-stampede"},
        {"installed without its assets", {"source/Assets"}, "prefix/bin/stampede", ""},
        {"in the build folder", {"source/Assets"}, "build/stampede", "source/Assets"},
        {"below the build folder", {"source/Assets"}, "build/sub/stampede", "source/Assets"},
        {"beside the build folder", {"source/Assets"}, "build2/stampede", ""},
        {"through ..", {"source/Assets"}, "elsewhere/../build/stampede", "source/Assets"},
        {"a copy elsewhere", {"source/Assets"}, "elsewhere/stampede", ""},
        {"in the build folder, a source tree without its scene", {}, "build/stampede", ""},
        {"installed into the build folder",
         {"build/share/lane-stampede", "source/Assets"},
         "build/bin/stampede",
         "build/share/lane-stampede"},
    };
    for (const auto& c : cases) {
        // The cases share one scratch tree, so every scene an earlier case may have added goes
        // first. Otherwise the cases that expect nothing would find a leftover.
        fs::remove_all(root_ / "prefix" / "share");
        fs::remove_all(root_ / "build" / "share");
        fs::remove_all(root_ / "source" / "Assets" / "Scenes");
        for (const std::string& scene : c.scenes) addScene(root_ / scene);
        const auto found = eng::findAssetsFolder(places(c.program));
        if (c.found.empty()) {
            EXPECT_FALSE(found) << c.name << ": " << found.value_or("").string();
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        // Both sides are brought to canonical form, so a result spelled with ".." or through a
        // symbolic link still equals the plain path.
        EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(root_ / c.found)) << c.name;
    }
}

TEST_F(AssetsFolderTest, ASceneThatIsNoFileIsNoAssetsFolder) {
    // create_directories makes the last part a folder too, so the scene's name exists but is no
    // regular file.
    fs::create_directories(root_ / "prefix" / "share" / "lane-stampede" / "Scenes" / "Game.scene.json");
    EXPECT_FALSE(eng::findAssetsFolder(places("prefix/bin/stampede")));
}

TEST(AssetsFolder, TheRunningProgramIsAnAbsoluteFile) {
    const fs::path program = eng::runningProgram();
    ASSERT_TRUE(program.is_absolute()) << program;
    EXPECT_TRUE(fs::is_regular_file(program)) << program;
}

}  // namespace
