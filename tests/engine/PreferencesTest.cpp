/*
 * Checks the saved-records store through its public calls and through the bytes it leaves on disk.
 * A typical test fills a scratch folder, builds a store on prefs.json there, changes and saves
 * values, then reads the file back or opens a further store on it. Because a store holds its file
 * for as long as it lives, block scopes and the lifetimes of temporaries decide whether a later
 * store can save or merely read. What the store reports is checked by searching the fixture's log
 * for text fragments, so the wording of its messages is part of what these tests fix.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/device/Preferences.h"
#include "tests/engine/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using eng::Preferences;
using nlohmann::json;

// GoogleTest builds a new fixture object for each test, so neither files nor log lines carry over
// from one test to the next. Within one test the log is shared by every store it opens, which
// matters wherever lines are counted.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { log_.setEcho(false); }

    fs::path file() const { return dir_ / "prefs.json"; }

    // Looks at the folder's direct entries and gives them in no particular order. The prefix
    // "prefs.json." with its final dot matches temporaries and copies kept aside but not the store
    // file itself.
    static std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
        return found;
    }

    // A line counts when it is an error and holds all the fragments, in any order. Lines that are
    // not errors never count, whatever their text.
    int errorLinesMentioning(const std::vector<std::string>& fragments) const {
        int count = 0;
        for (const eng::Log::Line& line : log_.lines()) {
            bool all = line.error;
            for (const std::string& fragment : fragments)
                all = all && line.text.find(fragment) != std::string::npos;
            count += all;
        }
        return count;
    }

    // With no fragments to look for, the inner loop leaves the error flag as it is, so this counts
    // every error line.
    int errorLines() const { return errorLinesMentioning({}); }

    const ScratchFolder scratch_{"prefs-test"};
    // Initialised from scratch_, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    const fs::path dir_ = scratch_.path();
    eng::Log log_;
};

TEST_F(PreferencesTest, EveryKindOfKeyAndValueSurvivesASaveAndANewInstance) {
    struct Case {
        std::string key;
        Preferences::Value value;
    };
    // The text with a zero byte is given its length, 3 + 1 + 6 = 10, because a std::string made
    // from a bare literal would end at the zero. "win" and "Win" would overwrite each other if
    // keys were folded to one case.
    const std::vector<Case> cases = {
        {"win", 7},
        {"Win", -3},  // keys are case-sensitive
        {"", 1},
        {"Stormlose", INT_MAX},
        {"StormselfLost", INT_MIN},
        {"Profile_Name", std::string("Guest123")},
        {"Ünïcødé 🐂", std::string("名前 ✓")},
        {"quote\" back\\slash\nnewline", std::string("nul\0inside", 10)},
        {"emptyText", std::string()},
    };
    {
        // The inner block ends this store before the next one opens, so the values below can come
        // from nowhere but the file.
        Preferences first(file(), log_);
        for (const auto& c : cases) {
            if (const int* number = std::get_if<int>(&c.value))
                first.setInt(c.key, *number);
            else
                first.setString(c.key, std::get<std::string>(c.value));
        }
        first.save();
        EXPECT_FALSE(first.dirty());
    }
    const Preferences second(file(), log_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(second.hasKey(c.key));
        // The defaults 12345 and "default" occur in no case, so a lost key cannot pass for a
        // stored one. This matters most for "emptyText", whose stored value is itself empty.
        if (const int* number = std::get_if<int>(&c.value))
            EXPECT_EQ(second.getInt(c.key, 12345), *number);
        else
            EXPECT_EQ(second.getString(c.key, "default"), std::get<std::string>(c.value));
    }
    // Equal sizes show that no two keys were merged and that nothing was added along the way.
    EXPECT_EQ(second.snapshot().size(), cases.size());
    const json stored = json::parse(readFile(file()));
    EXPECT_EQ(stored["version"], 1);
    EXPECT_EQ(stored["ints"]["win"], 7);
    EXPECT_EQ(stored["strings"]["Profile_Name"], "Guest123");
    EXPECT_TRUE(filesStartingWith(dir_, "prefs.json.").empty()) << "no temporary file is left";
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(PreferencesTest, GettersGiveTheDefaultForMissingKeysAndKeysOfTheOtherKind) {
    Preferences prefs(file(), log_);
    prefs.setInt("count", 5);
    prefs.setString("name", "Ann");
    struct Case {
        std::string key;
        int asInt;
        std::string asString;
    };
    // A key of the other kind is treated like a missing one: "name" holds text, so asking for an
    // int gives 42 instead of a conversion or an error. "COUNT" differs from "count" by case alone
    // and is missing too.
    const std::vector<Case> cases = {
        {"count", 5, "fallback"},
        {"name", 42, "Ann"},
        {"missing", 42, "fallback"},
        {"COUNT", 42, "fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs.getInt(c.key, 42), c.asInt);
        EXPECT_EQ(prefs.getString(c.key, "fallback"), c.asString);
    }
    EXPECT_EQ(prefs.getInt("missing"), 0);
    EXPECT_EQ(prefs.getString("missing"), "");
    EXPECT_FALSE(prefs.hasKey("missing"));
}

TEST_F(PreferencesTest, TheLastWriteDecidesTheKindOfAKey) {
    {
        Preferences prefs(file(), log_);
        prefs.setInt("k", 1);
        prefs.setString("k", "one");
        // The snapshot puts both kinds into one flat object, so a key left behind under its former
        // kind would clash here.
        EXPECT_EQ(prefs.snapshot(), json({{"k", "one"}}));
        prefs.save();
    }
    // In the file the kinds are separate sections. The old int must be gone from "ints", since a
    // key found in both sections is refused at the next load.
    const json stored = json::parse(readFile(file()));
    EXPECT_FALSE(stored["ints"].contains("k"));
    EXPECT_EQ(stored["strings"]["k"], "one");

    Preferences reloaded(file(), log_);
    EXPECT_EQ(reloaded.getInt("k", -1), -1);
    reloaded.setInt("k", 2);
    EXPECT_EQ(reloaded.snapshot(), json({{"k", 2}}));
}

TEST_F(PreferencesTest, WritesThatChangeAValueMarkTheStoreDirtyAndSavingCleansIt) {
    // The steps share this one store, and each starts from the state the previous one left, so
    // their order cannot be changed freely.
    Preferences prefs(file(), log_);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool dirty;
    };
    // A change of kind counts as a change even when the text looks the same: the int 2 becomes the
    // text "2". Creating a key counts as well, although reading "b" before and after would give
    // the same empty text.
    const std::vector<Step> steps = {
        {"fresh store", [] {}, false},
        {"new key", [&] { prefs.setInt("a", 1); }, true},
        {"save", [&] { prefs.save(); }, false},
        {"same value again", [&] { prefs.setInt("a", 1); }, false},
        {"other value", [&] { prefs.setInt("a", 2); }, true},
        {"save", [&] { prefs.save(); }, false},
        {"same text under the other kind", [&] { prefs.setString("a", "2"); }, true},
        {"save", [&] { prefs.save(); }, false},
        {"new key holding empty text", [&] { prefs.setString("b", ""); }, true},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(prefs.dirty(), step.dirty) << step.what;
    }
}

TEST_F(PreferencesTest, TickSavesAtMostOnceASecondWhileDirty) {
    Preferences prefs(file(), log_);
    struct Step {
        double now;
        std::optional<int> written;  // before the tick
        int onDisk;                  // after it
    };
    // The first tick saves at once. The save at 1.0 then holds back 1.6 and 1.99, and 2.0 is the
    // first moment a full second later, so it writes 6 and the values 4 and 5 never reach the
    // disk. At 6.2 nothing new is set: the 8 left waiting at 5.2 is what gets written.
    const std::vector<Step> steps = {
        {0.0, 1, 1}, {0.5, 2, 1},  {1.0, 3, 3},
        {1.6, 4, 3}, {1.99, 5, 3}, {2.0, 6, 6},
        {5.0, 7, 7}, {5.2, 8, 7},  {6.2, std::nullopt, 8},
    };
    for (const auto& step : steps) {
        if (step.written) prefs.setInt("n", *step.written);
        // Time is whatever the caller passes in, so the test runs through seconds without waiting
        // for them.
        prefs.tick(step.now);
        EXPECT_EQ(json::parse(readFile(file()))["ints"]["n"], step.onDisk) << "at " << step.now;
    }
    EXPECT_FALSE(prefs.dirty());

    // With the file removed, any write by the clean store would show as the file coming back, even
    // one that wrote the same values.
    fs::remove(file());
    for (const double now : {7.5, 9.0, 20.0}) prefs.tick(now);
    EXPECT_FALSE(fs::exists(file())) << "a clean store writes nothing";
}

TEST_F(PreferencesTest, AnInterruptedSaveLeavesTheOldOrTheNewValuesWhole) {
    {
        Preferences old(file(), log_);
        old.setInt("n", 1);
        old.setString("name", "old");
        old.save();
    }
    // Real output of the store is used for the old state, while the new state is written by hand
    // in the same format.
    const std::string oldText = readFile(file());
    const std::string newText = R"({"version":1,"ints":{"n":2},"strings":{"name":"new"}})";
    const json oldValues = {{"n", 1}, {"name", "old"}};
    const json newValues = {{"n", 2}, {"name", "new"}};
    struct Case {
        const char* point;
        std::optional<std::string> storeFile;
        std::optional<std::string> temporary;
        json values;
    };
    // Each case is the folder as it would stand if the process ended at that point of a save. An
    // empty text creates an empty temporary, whereas no value creates none. A complete temporary
    // that was not renamed still loads as the old state: the rename is what makes a save count.
    const std::vector<Case> cases = {
        {"temporary created", oldText, "", oldValues},
        {"temporary half written", oldText, newText.substr(0, newText.size() / 2), oldValues},
        {"temporary written, not renamed", oldText, newText, oldValues},
        {"renamed", newText, std::nullopt, newValues},
        {"first save ever, not renamed", std::nullopt, newText, json::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        // Without this, the last case, which has no store file, would load the one written by the
        // case before it.
        fs::remove(file());
        if (c.storeFile) writeFile(file(), *c.storeFile);
        if (c.temporary) writeFile(dir_ / "prefs.json.tmp-Xy12Zq", *c.temporary);

        const Preferences loaded(file(), log_);
        EXPECT_EQ(loaded.snapshot(), c.values);
        EXPECT_TRUE(filesStartingWith(dir_, "prefs.json.").empty()) << "stale temporary removed";
        // A leftover temporary is an expected result of being killed, so clearing it away is not
        // reported as an error.
        EXPECT_EQ(errorLines(), 0);
    }
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideWholeAndTheStoreStartsEmpty) {
    struct Case {
        const char* kind;
        std::string contents;
    };
    // No case holds a valid entry beside the bad one, so the store ends up empty whether the whole
    // text fails to parse or a single entry is refused. The binary text is given its length of 14
    // because it begins with a zero byte and would otherwise be empty.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated JSON", R"({"version":1,"ints":{"win":)"},
        {"a JSON array", "[1,2,3]"},
        {"ints holding a string", R"({"version":1,"ints":{"win":"3"},"strings":{}})"},
        {"strings holding an int", R"({"version":1,"ints":{},"strings":{"Profile_Name":5}})"},
        {"an int out of range", R"({"version":1,"ints":{"win":3000000000},"strings":{}})"},
        {"a fraction", R"({"version":1,"ints":{"win":1.5},"strings":{}})"},
        {"ints not an object", R"({"version":1,"ints":[1],"strings":{}})"},
        {"no version", R"({"ints":{},"strings":{}})"},
        {"a key of both kinds", R"({"version":1,"ints":{"k":1},"strings":{"k":"1"}})"},
        {"text that is not UTF-8", "{\"version\":1,\"strings\":{\"n\":\"\xff\xfe\"}}"},
        {"binary junk", std::string("\x00\xff\xfe\x01junk\x89PNG\r\n", 14)},
        {"nesting 100000 deep", std::string(100000, '[')},
        {"a number beyond the range of double", R"({"version":1,"ints":{"win":1e400},"strings":{}})"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        // A folder for each case keeps the count of copies at exactly one and lets the log search
        // tell the cases apart by path.
        const fs::path folder = dir_ / std::to_string(i);
        fs::create_directories(folder);
        const fs::path store = folder / "prefs.json";
        writeFile(store, c.contents);

        Preferences prefs(store, log_);
        EXPECT_EQ(prefs.snapshot(), json::object());
        EXPECT_FALSE(fs::exists(store));
        const std::vector<fs::path> aside = filesStartingWith(folder, "prefs.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.contents);
        // The space after the store's path is needed: the copy's path begins with the same
        // characters, so without the space the copy's name alone would satisfy both fragments.
        EXPECT_EQ(errorLinesMentioning({store.string() + " ", aside[0].string()}), 1);

        prefs.setInt("win", 1);
        prefs.save();
        // `prefs` still holds the file, so this temporary store is a read-only one, but it loads
        // what was just saved.
        EXPECT_EQ(Preferences(store, log_).getInt("win"), 1) << "the store works on afterwards";
    }
}

TEST_F(PreferencesTest, AnUnreadableFileThatCannotBeMovedAsideIsNeverSavedOver) {
    writeFile(file(), "[\"unreadable\"]");
    // Without write permission on the folder nothing in it can be renamed or created, though the
    // file itself can still be read.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits do not bind a privileged user. If the probe can be created, the rename would
    // succeed as well and the situation under test cannot arise.
    if (std::ofstream(dir_ / "probe")) GTEST_SKIP() << "a privileged user can rename anyway";

    Preferences prefs(file(), log_);
    EXPECT_EQ(prefs.snapshot(), json::object());
    EXPECT_EQ(errorLinesMentioning({file().string(), "could not be kept aside"}), 1);
    // The folder is writable again before the save, so a refusal now comes from what the store
    // remembered at load and not from the file system. The values stay in memory and the store
    // stays dirty.
    fs::permissions(dir_, fs::perms::owner_all);
    prefs.setInt("win", 1);
    prefs.save();
    EXPECT_TRUE(prefs.dirty());
    EXPECT_EQ(readFile(file()), "[\"unreadable\"]");
}

TEST_F(PreferencesTest, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    {
        Preferences prefs(file(), log_);
        prefs.setString("Profile_Name", "Ann\xff\xfe");
        prefs.save();
        EXPECT_FALSE(prefs.dirty());
    }
    // Each of the two invalid bytes becomes one U+FFFD. The file is therefore valid UTF-8 and
    // loads again, at the price of the original bytes.
    EXPECT_EQ(Preferences(file(), log_).getString("Profile_Name"), "Ann\uFFFD\uFFFD");
}

TEST_F(PreferencesTest, KeepingAFileAsideNeverReplacesAnEarlierCopy) {
    const std::time_t now = std::time(nullptr);
    std::vector<std::pair<fs::path, std::string>> earlier;
    // Takes seven names, from one second before now to five after, so a copy named by the current
    // second alone would land on one of them even if the clock moves on during the test.
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        const fs::path path = dir_ / ("prefs.json.corrupt-" + std::to_string(t));
        earlier.emplace_back(path, "earlier " + std::to_string(t));
        writeFile(path, earlier.back().second);
    }
    // The two bad files follow each other closely, most likely within one second, so the second
    // copy must avoid the first one's name as well as the seven earlier ones.
    for (const std::string bad : {"first bad", "second bad"}) {
        writeFile(file(), bad);
        const Preferences prefs(file(), log_);
        EXPECT_EQ(prefs.snapshot(), json::object());
    }
    for (const auto& [path, text] : earlier) EXPECT_EQ(readFile(path), text) << path;
    std::vector<std::string> kept;
    for (const fs::path& path : filesStartingWith(dir_, "prefs.json.corrupt-"))
        kept.push_back(readFile(path));
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "first bad"), 1);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "second bad"), 1);
    // Seven earlier copies and two new ones make nine: nothing was replaced and nothing was copied
    // twice.
    EXPECT_EQ(kept.size(), earlier.size() + 2);
}

TEST_F(PreferencesTest, AFailedSaveIsLoggedKeepsTheValuesAndStaysDirty) {
    struct Case {
        const char* why;
        std::function<fs::path()> block;  // returns the store file
        std::function<void()> unblock;
    };
    // The first case fails because a regular file stands where a folder is needed, which holds for
    // any user. The second relies on permission bits, which a privileged user passes, hence the
    // probe below.
    const std::vector<Case> cases = {
        {"folder path runs through a file",
         [&] {
             writeFile(dir_ / "blocker", "x");
             return dir_ / "blocker" / "prefs.json";
         },
         [&] { fs::remove(dir_ / "blocker"); }},
        {"read-only folder",
         [&] {
             fs::create_directories(dir_ / "ro");
             fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
             return dir_ / "ro" / "prefs.json";
         },
         [&] { fs::permissions(dir_ / "ro", fs::perms::owner_all); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path store = c.block();
        const fs::path probe = store.parent_path() / "probe";
        if (std::ofstream(probe)) {  // a privileged user writes anyway
            fs::remove(probe);
            c.unblock();
            continue;
        }
        Preferences prefs(store, log_);
        prefs.setInt("win", 3);
        prefs.setString("Profile_Name", "Ann");
        // Counted just before the save and compared as a difference, so lines already in the
        // shared log do not matter. The colon after the path ties the match to a message that goes
        // on to give a reason.
        const int before = errorLinesMentioning({"could not save", store.string() + ": "});
        prefs.save();
        EXPECT_EQ(errorLinesMentioning({"could not save", store.string() + ": "}), before + 1);
        EXPECT_TRUE(prefs.dirty());
        EXPECT_EQ(prefs.snapshot(), json({{"win", 3}, {"Profile_Name", "Ann"}}));

        c.unblock();
        // The same store recovers without being rebuilt. In the first case the folder does not
        // exist at all once the blocking file is gone, so this save also has to create it.
        prefs.save();
        EXPECT_FALSE(prefs.dirty());
        EXPECT_EQ(Preferences(store, log_).snapshot(), prefs.snapshot());
    }
}

}  // namespace

namespace {

TEST_F(PreferencesTest, ASecondStoreOnTheSameFileShowsTheRecordsButNeverSavesOverThem) {
    Preferences first(file(), log_);
    first.setInt("win", 5);
    first.save();

    Preferences second(file(), log_);
    EXPECT_TRUE(second.readOnly());
    EXPECT_FALSE(first.readOnly());
    EXPECT_EQ(second.getInt("win"), 5);
    EXPECT_EQ(errorLinesMentioning({"another copy of the game", file().string()}), 1);
    // The second store accepts changes in memory, but neither an explicit save nor a tick may
    // write them.
    second.setInt("win", 1);
    second.setInt("lose", 9);
    second.save();
    second.tick(10.0);
    EXPECT_EQ(second.getInt("lose"), 9) << "the second copy plays on from memory";

    first.addInt("win", 1);
    first.save();
    // The whole section is compared: win is 5 + 1 = 6 from the first store, and neither the second
    // store's win of 1 nor its lose of 9 has reached the file.
    EXPECT_EQ(json::parse(readFile(file()))["ints"], json({{"win", 6}}));
}

TEST_F(PreferencesTest, TheStoreSavesAgainOnceTheCopyHoldingItHasEnded) {
    // Held in an optional so that its life can be ended in the middle of the test, after the
    // second store has come and gone.
    std::optional<Preferences> first(std::in_place, file(), log_);
    {
        Preferences second(file(), log_);
        EXPECT_TRUE(second.readOnly());
    }
    // The hold on the file ends with the store that has it, so the third store, opened afterwards,
    // may save.
    first.reset();
    Preferences third(file(), log_);
    EXPECT_FALSE(third.readOnly());
    third.setInt("win", 2);
    third.save();
    EXPECT_EQ(Preferences(file(), log_).getInt("win"), 2);
}

TEST_F(PreferencesTest, AddingToACounterStopsAtTheEndsOfTheIntRange) {
    struct Case {
        int start;
        int delta;
        int result;
    };
    // INT_MAX - 1 plus 5 would overflow, which is undefined for a signed int, so the sum has to be
    // limited rather than computed and then checked. The case -1 + 1 = 0 shows that crossing zero
    // needs no special care.
    const std::vector<Case> cases = {
        {INT_MAX, 1, INT_MAX}, {INT_MAX - 1, 5, INT_MAX}, {INT_MIN, -1, INT_MIN}, {41, 1, 42}, {-1, 1, 0},
    };
    Preferences prefs(file(), log_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        prefs.setInt("win", c.start);
        prefs.addInt("win", c.delta);
        EXPECT_EQ(prefs.getInt("win"), c.result);
    }
    // A key that does not exist yet counts from 0.
    prefs.addInt("fresh", 1);
    EXPECT_EQ(prefs.getInt("fresh"), 1);
}

TEST_F(PreferencesTest, SectionsOfANewerFormatAreWrittenBackUnchanged) {
    const json later = {{"achievements", {{"first", true}, {"list", {1, 2, 3}}}}, {"note", "kept"}};
    json doc = {{"version", 1}, {"ints", {{"win", 1}}}, {"strings", json::object()}};
    // Adds the unknown entries beside "version", "ints" and "strings". One is an object and the
    // other a plain text, so keeping them cannot depend on their being sections of key and value.
    doc.update(later);
    writeFile(file(), doc.dump());
    {
        Preferences prefs(file(), log_);
        prefs.setInt("win", 2);
        prefs.save();
    }
    const json saved = json::parse(readFile(file()));
    EXPECT_EQ(saved["achievements"], later["achievements"]);
    EXPECT_EQ(saved["note"], "kept");
    EXPECT_EQ(saved["ints"]["win"], 2);
    EXPECT_EQ(errorLines(), 0);
}

// A pipe, a folder or a device is no file of the store's to move or to replace: it stays as it is
// (a link to /dev/null must never turn /dev/null into a regular file), and nothing is saved.
TEST_F(PreferencesTest, SomethingOtherThanAFileAtTheStoresPlaceStaysAsItIsWithoutWaiting) {
    struct Case {
        const char* kind;
        std::function<bool(const fs::path&)> make;  // false: this system cannot make it
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0600) == 0; }, "is a FIFO"},
        {"a folder", [](const fs::path& at) { return fs::create_directory(at); }, "is a folder"},
        {"a null device of its own",
         [](const fs::path& at) { return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         "is a character device"},
        {"a link to a FIFO",
         [](const fs::path& at) {
             // The link's target is relative and is looked up from the link's own folder, where
             // the FIFO was just made as prefs.json.fifo.
             return ::mkfifo((at.string() + ".fifo").c_str(), 0600) == 0 &&
                    ::symlink("prefs.json.fifo", at.c_str()) == 0;
         },
         "prefs.json.fifo is a FIFO"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        const fs::path folder = dir_ / std::to_string(i);
        fs::create_directories(folder);
        const fs::path store = folder / "prefs.json";
        if (!c.make(store)) continue;  // a device node needs a privilege
        // Follows links, so for the linked FIFO this is the type of the FIFO and not of the link.
        const fs::file_type before = fs::status(store).type();

        Preferences prefs(store, log_);  // a FIFO with no writer would block an open here for ever
        EXPECT_EQ(prefs.snapshot(), json::object());
        EXPECT_EQ(errorLinesMentioning({c.says, "not a regular file", "saves nothing"}), 1);
        prefs.setInt("win", 1);
        // The cause is the same both times, so two failed saves give a single line in the log.
        prefs.save();
        prefs.save();
        EXPECT_TRUE(prefs.unsaved());
        EXPECT_EQ(fs::status(store).type(), before) << "still what it was";
        // The longer prefix is needed because the link case puts its own prefs.json.fifo into the
        // folder.
        EXPECT_TRUE(filesStartingWith(folder, "prefs.json.corrupt-").empty()) << "nothing was moved";
        EXPECT_EQ(errorLinesMentioning({"could not save", store.string()}), 1) << "said once";
    }
}

TEST_F(PreferencesTest, ASymbolicLinkAtTheStoresPlaceStaysAndItsTargetIsSaved) {
    const fs::path target = dir_ / "synced" / "records.json";
    fs::create_directories(target.parent_path());
    writeFile(target, R"({"version":1,"ints":{"win":4},"strings":{}})");
    // The link holds the relative path synced/records.json. Renaming a new file onto the link's
    // own path would replace the link and leave the target at 4, so the store has to save at the
    // place the link leads to.
    fs::create_symlink(fs::relative(target, dir_), file());
    {
        Preferences prefs(file(), log_);
        EXPECT_EQ(prefs.getInt("win"), 4);
        prefs.setInt("win", 5);
        prefs.save();
    }
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(json::parse(readFile(target))["ints"]["win"], 5);
    EXPECT_EQ(errorLines(), 0);
}

}  // namespace

namespace {

// The game's counters, as the program names them to the store.
bool isCount(const std::string& key) { return key == "win" || key.ends_with("selfLost"); }

// One bad value drops only its own entry: the rest of the records stand, the file as it was is kept
// aside for whoever edited it, one line names what was dropped, and the valid entries reach the
// file again at the first save.
TEST_F(PreferencesTest, ABadEntryDropsOnlyItselfAndTheOriginalIsKeptAside) {
    struct Case {
        const char* kind;
        std::string contents;
        json kept;
        const char* says;
    };
    const std::string good = R"("lose":3,"Stormwin":2)";
    // "Win" keeps its -5 because the count test matches "win" exactly, while "AnnselfLost" is a
    // count by its ending. Dropped keys are listed in sorted order, capitals first, and the reason
    // shown belongs to the first of them. Of seven bad keys, five are named and the rest become "2
    // more".
    const std::vector<Case> cases = {
        {"a text among the ints",
         R"({"version":1,"ints":{"win":"7",)" + good + R"(},"strings":{"n":"Ann"}})",
         {{"lose", 3}, {"Stormwin", 2}, {"n", "Ann"}},
         R"(dropped "win" ("ints" holds "7" under "win", not an int))"},
        {"beyond int on a key the game never reads",
         R"({"version":1,"ints":{"zzz":3000000000,)" + good + "}}",
         {{"lose", 3}, {"Stormwin", 2}},
         R"(dropped "zzz" ("ints" holds 3000000000 under "zzz", not an int))"},
        {"a negative count",
         R"({"version":1,"ints":{"win":-5,"AnnselfLost":-1,"Win":-5,)" + good + "}}",
         {{"lose", 3}, {"Stormwin", 2}, {"Win", -5}},
         R"(dropped "AnnselfLost", "win" ("ints" holds -1 under "AnnselfLost", a count below 0))"},
        {"a number among the strings",
         R"({"version":1,"ints":{)" + good + R"(},"strings":{"n":5,"m":"x"}})",
         {{"lose", 3}, {"Stormwin", 2}, {"m", "x"}},
         R"(dropped "n" ("strings" holds 5 under "n")"},
        {"ints not an object",
         R"({"version":1,"ints":[1],"strings":{"n":"Ann"}})",
         {{"n", "Ann"}},
         R"(dropped the section "ints" ("ints" is array, not an object))"},
        {"a key of both kinds",
         R"({"version":1,"ints":{"k":1,)" + good + R"(},"strings":{"k":"1"}})",
         {{"lose", 3}, {"Stormwin", 2}},
         R"(dropped "k" ("k" is both an int and a string))"},
        {"many bad keys",
         R"({"version":1,"ints":{"a":"1","b":"1","c":"1","d":"1","e":"1","f":"1","g":"1",)" + good + "}}",
         {{"lose", 3}, {"Stormwin", 2}},
         R"(dropped "a", "b", "c", "d", "e" and 2 more)"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        const fs::path folder = dir_ / std::to_string(i);
        fs::create_directories(folder);
        const fs::path store = folder / "prefs.json";
        writeFile(store, c.contents);

        Preferences prefs(store, log_, isCount);
        EXPECT_EQ(prefs.snapshot(), c.kept);
        const std::vector<fs::path> aside = filesStartingWith(folder, "prefs.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.contents);
        // All four fragments must be in one and the same line: which file, what was dropped and
        // why, where the original went, and how many entries remain.
        EXPECT_EQ(errorLinesMentioning({store.string() + " has entries that cannot be read", c.says,
                                        aside[0].string(), std::to_string(c.kept.size()) + " valid entries"}),
                  1);
        // Nothing was set since loading, and a clean store writes nothing on a tick, so this works
        // because dropping entries leaves the store dirty. Otherwise the valid entries would be on
        // disk only in the copy kept aside.
        prefs.tick(0);
        EXPECT_FALSE(prefs.dirty());
        EXPECT_EQ(Preferences(store, log_, isCount).snapshot(), c.kept) << "the valid entries are saved";
        EXPECT_EQ(readFile(aside[0]), c.contents) << "and the original is never overwritten";
    }
}

TEST_F(PreferencesTest, ACountBelowZeroCountsOnOnlyWhereTheKeyIsNoCount) {
    writeFile(file(), R"({"version":1,"ints":{"win":-5,"elsewhere":-5}})");
    Preferences prefs(file(), log_, isCount);
    // The -5 under "win" is refused at load, so adding 1 starts from 0 and gives 1. "elsewhere" is
    // not a count, keeps its -5 and becomes -4.
    prefs.addInt("win", 1);
    prefs.addInt("elsewhere", 1);
    EXPECT_EQ(prefs.getInt("win"), 1);
    EXPECT_EQ(prefs.getInt("elsewhere"), -4);
}

// A value of megabytes is named by its first characters and its length.
TEST_F(PreferencesTest, AnErrorLineQuotesALongValueCutShort) {
    const std::string huge(10 << 20, 'x');
    // Two entries are bad, the huge text and the 5 among the strings, yet a single line is
    // expected for both.
    writeFile(file(), R"({"version":1,"ints":{"win":")" + huge + R"(","lose":1},"strings":{"k":5}})");
    const Preferences prefs(file(), log_);
    EXPECT_EQ(prefs.snapshot(), json({{"lose", 1}}));
    ASSERT_EQ(errorLines(), 1);
    const std::string line = log_.lines().back().text;
    EXPECT_LT(line.size(), 600u) << line.substr(0, 600);
    // The length given is that of the value as JSON, so the two quotation marks are added to the
    // 10485760 characters.
    EXPECT_NE(line.find("xxxx… (" + std::to_string(huge.size() + 2) + " bytes)"), std::string::npos)
        << line.substr(0, 600);
}

// A disk that stays full would otherwise fill the log once a second: a failure is said once for
// each cause, and the save that works again says so.
TEST_F(PreferencesTest, AFailureToSaveIsSaidOncePerCauseAndAgainWhenSavingWorks) {
    const fs::path folder = dir_ / "data";
    const fs::path store = folder / "prefs.json";
    Preferences prefs(store, log_);
    const auto failures = [&] { return errorLinesMentioning({"could not save " + store.string()}); };
    // Looks at lines of every level, since the message that saving works again need not be an
    // error.
    const auto recoveries = [&] {
        int count = 0;
        for (const eng::Log::Line& line : log_.lines())
            count += line.text.find("saved " + store.string() + " again") != std::string::npos;
        return count;
    };
    struct Step {
        const char* what;
        std::function<void()> block;
        int failures;
        int recoveries;
    };
    // The counts are running totals over the whole log. Going from one cause to another adds a
    // line even without a success in between, and the first cause is reported anew when it returns
    // after a working save.
    const std::vector<Step> steps = {
        {"the folder's place holds a file",
         [&] {
             fs::remove_all(folder);
             writeFile(folder, "x");
         },
         1, 0},
        {"the same cause again", [] {}, 1, 0},
        {"a folder at the file's place",
         [&] {
             fs::remove(folder);
             fs::create_directories(store);  // the folder comes back with it
         },
         2, 0},
        {"saving works again", [&] { fs::remove(store); }, 2, 1},
        {"the first cause comes back",
         [&] {
             fs::remove_all(folder);
             writeFile(folder, "x");
         },
         3, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        steps[i].block();
        // A different value at each step makes the store dirty again, otherwise the ticks after
        // the successful save would try nothing.
        prefs.setInt("win", static_cast<int>(i));
        // Ticks lie two seconds apart, beyond the limit of one save a second, and go on rising
        // between steps: 0 to 8, then 10 to 18. Each blocked step thus makes five attempts, which
        // may add one line at most.
        for (int attempt = 0; attempt < 5; ++attempt) prefs.tick(static_cast<double>(i * 10 + attempt * 2));
        EXPECT_EQ(failures(), steps[i].failures);
        EXPECT_EQ(recoveries(), steps[i].recoveries);
        // Values are unsaved in the first three steps, saved in the fourth, and unsaved again in
        // the last, where the recovery count is still 1 and the step's index has to decide.
        EXPECT_EQ(prefs.unsaved(), steps[i].recoveries == 0 || i == steps.size() - 1);
    }
}

}  // namespace
