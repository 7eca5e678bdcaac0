// Crash-safe writes: a target that is not a regular file is refused and stays as it is (a rename
// would put a regular file in the place of a device), and leftovers of earlier writes that never
// reached their rename go at the next write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>

#include "engine/device/FileIo.h"
#include "tests/engine/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
protected:
    const ScratchFolder scratch_{"file-io"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(FileIoTest, AWriteRefusesATargetThatIsNoRegularFileAndLeavesIt) {
    struct Case {
        const char* kind;
        std::function<bool(const fs::path&)> make;  // false: this system cannot make it
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0600) == 0; }, "is a FIFO"},
        {"a folder", [](const fs::path& at) { return fs::create_directory(at); }, "is a folder"},
        {"a full device of its own",
         [](const fs::path& at) { return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; },
         "is a character device"},
        {"a link to a FIFO",
         [](const fs::path& at) {
             return ::mkfifo((at.string() + ".fifo").c_str(), 0600) == 0 &&
                    ::symlink((at.filename().string() + ".fifo").c_str(), at.c_str()) == 0;
         },
         ".fifo is a FIFO"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        const fs::path target = dir_ / ("m" + std::to_string(i) + ".json");
        if (!c.make(target)) continue;  // a device node needs a privilege
        const fs::file_type before = fs::status(target).type();
        const eng::Result<void> written = eng::writeFileAtomically(target, "{}");
        ASSERT_FALSE(written);
        EXPECT_NE(written.error().find(c.says), std::string::npos) << written.error();
        EXPECT_NE(written.error().find("not a regular file; it is left as it is"), std::string::npos);
        EXPECT_EQ(fs::status(target).type(), before);
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST_F(FileIoTest, AWriteRemovesTheTemporariesItsTargetsEarlierWritesLeft) {
    const fs::path target = dir_ / "m1.json";
    struct Case {
        const char* name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"m1.json.tmp-Ab12Yz", true},  {"m1.json.tmp-000000", true},
        {"m1.json.tmp-Ab12", false},  // names this write never makes
        {"m1.json.tmp-Ab_2Yz", false}, {"m1.json.tmp-Ab12Yz.bak", false},
        {"m2.json.tmp-Ab12Yz", false},  // another target's
    };
    for (const Case& c : cases) writeFile(dir_ / c.name, "half a replay");
    ASSERT_TRUE(eng::writeFileAtomically(target, "{}\n"));
    EXPECT_EQ(readFile(target), "{}\n");
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
}

}  // namespace
