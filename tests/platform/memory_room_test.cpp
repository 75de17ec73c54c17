// The room a cgroup's memory limits leave, read from a tree laid out as the
// kernel lays out cgroup version 2, or version 1's memory hierarchy, under a
// folder of the test's own.
#include "model/scratch_folder.h"
#include "platform/system/memory_room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

class CgroupTree {
public:
    explicit CgroupTree(const ScratchFolder& folder) : root_(folder.file("cgroup")) {}

    // A file of the cgroup at `path` ("/" the root).
    void write(const std::string& path, const char* name, const std::string& text) const
    {
        const std::string folder = root_ + (path == "/" ? "" : path);
        std::filesystem::create_directories(folder);
        FILE* file = std::fopen((folder + "/" + name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    void limit(const std::string& path, const std::string& most, const std::string& used) const
    {
        write(path, "memory.max", most + "\n");
        write(path, "memory.current", used + "\n");
    }
    // Version 1's files, in its memory hierarchy's folder.
    void limitV1(const std::string& path, const std::string& most, const std::string& used) const
    {
        write("/memory" + (path == "/" ? std::string() : path), "memory.limit_in_bytes", most + "\n");
        write("/memory" + (path == "/" ? std::string() : path), "memory.usage_in_bytes", used + "\n");
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// The process's own cgroup and those above it each count, the tightest
// wins; inactive file cache counts as free; "max", a missing file, a file
// that holds no number, an own cgroup line missing or naming a path out of
// the tree mean no limit; a cgroup over its limit leaves no room. The room
// a load is weighed against counts it.
TEST(MemoryRoomTest, CgroupLimitsOfTheProcessAndItsParentsLeaveTheTightestRoom)
{
    const ScratchFolder folder;
    const CgroupTree tree(folder);
    const std::string self = folder.write("cgroup-of-self", "12:memory:/elsewhere\n0::/box/app\n");
    constexpr uint64_t kNone = UINT64_MAX;

    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), kNone) << "no cgroup files at all";
    tree.limit("/box/app", "max", "200000000");
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), kNone);

    tree.limit("/box", "1000000000", "300000000");
    tree.write("/box", "memory.stat", "anon 200000000\nfile 100000000\ninactive_file 60000000\n");
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), 760000000u);

    tree.limit("/box/app", "500000000", "450000000");
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), 50000000u);
    tree.limit("/box/app", "500000000", "700000000");
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), 0u);
    tree.write("/box/app", "memory.max", "500000000 bytes\n");
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), 760000000u) << "not a number: no limit";

    // Inside a cgroup namespace the process's own cgroup is the root of the tree.
    const std::string root = folder.write("cgroup-at-root", "0::/\n");
    EXPECT_EQ(platform::cgroupMemoryLeft(root, tree.root()), kNone);
    tree.limit("/", "800000000", "100000000");
    EXPECT_EQ(platform::cgroupMemoryLeft(root, tree.root()), 700000000u);
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), 700000000u);

    // What a load weighs against.
    platform::readCgroupFrom(self, tree.root());
    EXPECT_LE(platform::memoryRoom(), 700000000u);
    platform::readCgroupFrom({}, {});

    EXPECT_EQ(platform::cgroupMemoryLeft(folder.file("missing"), tree.root()), kNone);
    EXPECT_EQ(platform::cgroupMemoryLeft(folder.write("v1-only", "4:memory:/box\n"), tree.root()), kNone);
    EXPECT_EQ(platform::cgroupMemoryLeft(folder.write("outside", "0::/../box\n"), tree.root()), kNone);
}

// Version 1, as on older container hosts: the memory hierarchy's cgroup of
// the process (its line may name other controllers beside memory) and those
// above it count as version 2's do, the inactive file cache of the cgroup
// and those below it (total_inactive_file) counted free; the kernel's "no
// limit" leaves the machine's room. Beside a unified hierarchy without the
// memory controller, version 1's limit holds. The room a load is weighed
// against counts it.
TEST(MemoryRoomTest, CgroupVersion1MemoryLimitsCountAsVersion2Limits)
{
    const ScratchFolder folder;
    const CgroupTree tree(folder);
    const std::string self =
        folder.write("cgroup-of-self", "9:name=systemd:/\n4:cpuacct,memory:/docker/box\n1:cpu:/elsewhere\n0::/\n");
    constexpr uint64_t kNone = UINT64_MAX;

    tree.limitV1("/", "9223372036854771712", "9000000000");
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), 9223372036854771712u - 9000000000u);
    tree.limitV1("/docker/box", "1073741824", "300000000");
    tree.write("/memory/docker/box", "memory.stat",
               "cache 200000000\ninactive_file 1000\ntotal_cache 200000000\ntotal_inactive_file 100000000\n");
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), 1073741824u - 200000000u);
    tree.limitV1("/docker", "600000000", "550000000");
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), 50000000u);
    tree.limitV1("/docker", "600000000", "650000000");
    EXPECT_EQ(platform::cgroupMemoryLeft(self, tree.root()), 0u);

    platform::readCgroupFrom(self, tree.root());
    EXPECT_EQ(platform::memoryRoom(), 0u);
    platform::readCgroupFrom({}, {});

    EXPECT_EQ(platform::cgroupMemoryLeft(folder.write("no-memory", "4:cpu,cpuacct:/docker/box\n"), tree.root()), kNone);
    EXPECT_EQ(platform::cgroupMemoryLeft(folder.write("outside", "4:memory:/../box\n"), tree.root()), kNone);
}

} // namespace
