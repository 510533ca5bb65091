// A cycle never runs without its lock: when no lock file can be made in the
// data folder, the cycle is refused in one line naming the folder and the
// reason. Runs in a mount namespace of its own (tests/support/isolated_run.sh)
// for a read-only data folder and a full one, as root too (root ignores file
// modes); elsewhere those cases are left out or made with file modes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cycle_fixture.h"

namespace bm::test {
namespace {

enum class DataFolder { AFile, ReadOnly, Full };

struct UnmadeCase {
    const char* name;
    DataFolder kind;
};

class CycleLockTest : public CycleTest {
public:
    // The data folder of a case; empty when it cannot be had here.
    std::string dataFolder(DataFolder kind) {
        switch (kind) {
            case DataFolder::AFile:
                writeFile(folder.file("data"), "a file where the data folder should be");
                return folder.file("data");
            case DataFolder::ReadOnly:
                if (const char* path = std::getenv("BM_READ_ONLY_FOLDER")) return path;
                if (geteuid() == 0) return {};
                std::filesystem::create_directory(folder.file("read-only"));
                chmod(folder.file("read-only").c_str(), 0500);
                return folder.file("read-only");
            case DataFolder::Full:
                if (const char* path = std::getenv("BM_SMALL_DEVICE_FOLDER")) {
                    fillUp(path);
                    return path;
                }
                return {};
        }
        return {};
    }

    // Writes until the device refuses another byte.
    static void fillUp(const std::string& device) {
        const std::string filler = device + "/filler";
        const std::string block(4096, 'x');
        FILE* file = std::fopen(filler.c_str(), "w");
        if (!file) return;
        std::setvbuf(file, nullptr, _IONBF, 0);
        while (std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
        }
        std::fputc('x', file);
        std::fclose(file);
    }

    CycleResult runIn(const std::string& dataFolder) {
        cycle = std::make_unique<CycleRun>(inputs, transfer, clock, BuildRoads{builder, nullptr},
                                           observer, dataFolder);
        cycle->start();
        drive();
        return cycle->result().value_or(CycleResult::Unbuilt);
    }
};

TEST_F(CycleLockTest, WithoutALockFileTheCycleIsRefusedNamingTheFolderAndTheReason) {
    indexes({kA1}, {});
    articles({kA1});
    const std::vector<UnmadeCase> cases = {
        {"a file where the data folder should be", DataFolder::AFile},
        {"a read-only data folder", DataFolder::ReadOnly},
        {"a full data folder", DataFolder::Full},
    };
    for (const UnmadeCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string data = dataFolder(test.kind);
        if (data.empty()) {
            std::cout << "[ SKIPPED  ] " << test.name << ": needs tests/support/isolated_run.sh\n";
            continue;
        }
        observer.refusals.clear();
        transfer.fetched.clear();
        EXPECT_EQ(runIn(data), CycleResult::Refused);
        ASSERT_EQ(observer.refusals.size(), 1u);
        const std::string& refusal = observer.refusals[0];
        const std::string start =
            "No cycle can run in the data folder " + data + ": its lock file cannot be made (";
        EXPECT_TRUE(refusal.starts_with(start)) << refusal;
        EXPECT_TRUE(refusal.ends_with(").")) << refusal;
        EXPECT_GT(refusal.size(), start.size() + 2) << "no reason given";
        EXPECT_EQ(refusal.find('\n'), std::string::npos);
        EXPECT_TRUE(transfer.fetched.empty());
        EXPECT_TRUE(builder.jobs.empty());
        EXPECT_FALSE(fileExists(data + "/" + CycleLock::kFileName));
    }
}

}  // namespace
}  // namespace bm::test
