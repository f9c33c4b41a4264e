#include "app/platform/linux/socket_owner_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/platform/linux/fake_proc_tree.h"

namespace tovrel {
namespace {

using namespace std::string_literals;

std::optional<SocketOwner> ownerOf(const SocketOwnerIndex& index, uint64_t inode) {
    const SocketOwner* owner = index.ownerOf(inode);
    return owner ? std::optional(*owner) : std::nullopt;
}

TEST(SocketOwnerIndex, NamesEachProcessAfterItsProgram) {
    struct Case {
        const char* name;
        std::optional<std::string> exe;
        std::optional<std::string> cmdline;
        std::optional<std::string> comm;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the executable's file name beats a truncated comm", "/usr/lib/firefox-esr/firefox-esr",
         "/usr/lib/firefox-esr/firefox-esr\0-contentproc\0"s, "Web Content", "firefox-esr"},
        {"a replaced executable keeps its name", "/opt/app/bin/syncd (deleted)", std::nullopt,
         "syncd", "syncd"},
        {"without the executable, argv[0]", std::nullopt, "/usr/bin/python3.11\0-m\0http\0"s,
         "python3", "python3.11"},
        {"argv[0] without a folder", std::nullopt, "worker\0"s, "w", "worker"},
        {"without both, the kernel's short name", std::nullopt, ""s, "kworker-ish", "kworker-ish"},
    };
    FakeProcTree proc;
    std::vector<uint64_t> inodes;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto pid = static_cast<int64_t>(100 + i);
        proc.addProcess(pid, cases[i].exe, cases[i].cmdline, cases[i].comm);
        proc.addLink(pid, 0, "/dev/null");
        proc.addSocket(pid, 3, 5000 + i);
        inodes.push_back(5000 + i);
    }
    SocketOwnerIndex index(proc.root().string());
    index.update(inodes, 0);
    EXPECT_EQ(index.scans(), 1U);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(ownerOf(index, 5000 + i),
                  (SocketOwner{static_cast<int64_t>(100 + i), cases[i].expected}));
    }
}

TEST(SocketOwnerIndex, ScansOnlyForInodesNeverSeen) {
    FakeProcTree proc;
    proc.addProcess(10, "/usr/bin/curl");
    proc.addSocket(10, 3, 1);
    proc.addSocket(10, 4, 2);
    SocketOwnerIndex index(proc.root().string());

    const std::vector<uint64_t> first = {1, 2, 0, 77};  // 0: held by no file; 77: no owner yet
    index.update(first, 0);
    EXPECT_EQ(index.scans(), 1U);
    EXPECT_EQ(ownerOf(index, 2), (SocketOwner{10, "curl"}));
    EXPECT_EQ(index.ownerOf(77), nullptr);
    EXPECT_EQ(index.ownerOf(0), nullptr);

    index.update(first, 5'000);
    EXPECT_EQ(index.scans(), 1U) << "known and known-unowned inodes need no scan";

    // A new socket triggers one scan. The owner that 77 has gained is found once a while has
    // passed (or sooner, when a scan comes across it).
    proc.addProcess(20, "/usr/bin/ssh");
    proc.addSocket(20, 5, 3);
    proc.addSocket(20, 6, 77);
    const std::vector<uint64_t> second = {1, 2, 3, 77};
    index.update(second, 6'000);
    EXPECT_EQ(index.scans(), 2U);
    EXPECT_EQ(ownerOf(index, 3), (SocketOwner{20, "ssh"}));
    index.update(second, SocketOwnerIndex::kOwnerlessRetryMs);
    EXPECT_EQ(ownerOf(index, 77), (SocketOwner{20, "ssh"}));

    // Inodes that left are forgotten; when a number comes back it belongs to a new socket,
    // possibly of another process, and is looked up again.
    const std::vector<uint64_t> third = {3};
    index.update(third, 37'000);
    EXPECT_EQ(index.ownerOf(1), nullptr);
    proc.removeProcess(10);
    proc.addProcess(30, "/usr/sbin/sshd");
    proc.addSocket(30, 3, 1);
    const std::vector<uint64_t> fourth = {1, 3};
    const size_t scansBefore = index.scans();
    index.update(fourth, 38'000);
    EXPECT_EQ(index.scans(), scansBefore + 1);
    EXPECT_EQ(ownerOf(index, 1), (SocketOwner{30, "sshd"}));
}

TEST(SocketOwnerIndex, MissingTreeLeavesSocketsWithoutOwner) {
    SocketOwnerIndex index("/nonexistent/tovrel-proc");
    const std::vector<uint64_t> inodes = {1};
    index.update(inodes, 0);
    EXPECT_EQ(index.ownerOf(1), nullptr);
}

// Ten processes with two descriptors each, one socket apiece (inodes 100 to 109).
void addBusyDesktop(FakeProcTree& proc) {
    for (int64_t pid = 1; pid <= 10; ++pid) {
        proc.addProcess(pid, "/usr/bin/app" + std::to_string(pid));
        proc.addLink(pid, 0, "/dev/null");
        proc.addSocket(pid, 3, static_cast<uint64_t>(99 + pid));
    }
}

TEST(SocketOwnerIndex, ScansAtMostOnceASecond) {
    FakeProcTree proc;
    addBusyDesktop(proc);
    SocketOwnerIndex index(proc.root().string());
    const std::vector<uint64_t> first = {100};
    index.update(first, 10'000);
    const std::vector<uint64_t> second = {100, 101};
    index.update(second, 10'400);
    EXPECT_EQ(index.scans(), 1U);
    EXPECT_EQ(index.ownerOf(101), nullptr) << "waits for the next scan";
    index.update(second, 11'000);
    EXPECT_EQ(index.scans(), 2U);
    EXPECT_EQ(ownerOf(index, 101), (SocketOwner{2, "app2"}));
}

TEST(SocketOwnerIndex, OwnerlessSocketsWaitAWhileAndDoNotHoldUpScans) {
    FakeProcTree proc;
    addBusyDesktop(proc);
    SocketOwnerIndex index(proc.root().string());
    // 900 is another user's socket: no folder shows it.
    const std::vector<uint64_t> first = {900};
    index.update(first, 0);
    EXPECT_EQ(index.scans(), 1U);
    EXPECT_EQ(index.processesRead(), 10U);

    // A new process's socket: only that process is read, the ownerless one is not waited for.
    proc.addProcess(50, "/usr/bin/curl");
    proc.addSocket(50, 3, 500);
    const std::vector<uint64_t> second = {900, 500};
    index.update(second, 2'000);
    EXPECT_EQ(index.scans(), 2U);
    EXPECT_EQ(index.processesRead(), 11U);
    EXPECT_EQ(ownerOf(index, 500), (SocketOwner{50, "curl"}));

    // An older process's new socket: the new processes first, then the rest.
    proc.addSocket(3, 4, 600);
    const std::vector<uint64_t> third = {900, 500, 600};
    index.update(third, 4'000);
    EXPECT_EQ(index.scans(), 3U);
    EXPECT_EQ(ownerOf(index, 600), (SocketOwner{3, "app3"}));

    // Within the while, the ownerless socket brings no scan; after it, one more look.
    index.update(third, 20'000);
    EXPECT_EQ(index.scans(), 3U);
    proc.addSocket(7, 5, 900);
    index.update(third, SocketOwnerIndex::kOwnerlessRetryMs + 1);
    EXPECT_EQ(index.scans(), 4U);
    EXPECT_EQ(ownerOf(index, 900), (SocketOwner{7, "app7"}));
}

}  // namespace
}  // namespace tovrel
