/*
 * Checks the helper's text and byte handling without root, processes or sockets: every input is a
 * literal and every result is compared directly. It covers the framing of messages and the app
 * names accepted in them, finding the control group mount, the nft rules built from a group and
 * ports, and the reading of the kernel's socket table. The tests share no state and can run in any
 * order.
 */
#include "app/filterd/filter_wire.h"
#include "app/filterd/cgroup_location.h"
#include "app/filterd/nft_ruleset.h"
#include "app/filterd/proc_sockets.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(FilterWire, FramesRoundTripInPiecesAndBadFramesFailForGood) {
    const std::string two = encodeFrame({{"method", "state"}}) +
                            encodeFrame({{"method", "list"}, {"argument", nullptr}});
    FrameReader reader;
    // One byte at a time is the worst split a stream can make; both frames must still come out
    // whole and in order.
    for (const char c : two) reader.append(std::string_view(&c, 1));
    EXPECT_EQ(reader.next(), (nlohmann::json{{"method", "state"}}));
    EXPECT_EQ(reader.next().value()["method"], "list");
    EXPECT_EQ(reader.next(), std::nullopt);

    // The first entry announces 0x00010001, or 65537 bytes, and has no body, so the length alone
    // must fail it.
    const struct {
        const char* name;
        std::string bytes;
    } bad[] = {
        {"too long", std::string("\0\x01\0\x01", 4)},
        {"not JSON", std::string("\0\0\0\x02{]", 6)},
        {"a list", encodeFrame(nlohmann::json::array())},
        {"invalid UTF-8", std::string("\0\0\0\x08{\"a\":\"\xff\"}", 12)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        FrameReader broken;
        broken.append(c.bytes);
        // A good frame follows the bad one and must not come out: after a bad frame the reader
        // stays failed.
        broken.append(encodeFrame({{"method", "state"}}));
        EXPECT_EQ(broken.next(), std::nullopt);
        EXPECT_TRUE(broken.failed());
        EXPECT_EQ(broken.next(), std::nullopt);
    }
}

TEST(FilterWire, AppIdsAreBoundedTextWithoutControls) {
    EXPECT_TRUE(isAcceptableAppId("Firefox"));
    EXPECT_TRUE(isAcceptableAppId("Café Helper"));
    // The longest permitted name passes; one byte more is refused below.
    EXPECT_TRUE(isAcceptableAppId(std::string(kMaxAppId, 'a')));
    // The last entries are a zero byte inside the text, a UTF-8 lead byte with nothing after it,
    // an overlong encoding of the slash, and the delete character.
    for (const std::string& id : {std::string(), std::string(kMaxAppId + 1, 'a'),
                                  std::string("a\nb"), std::string("a\0b", 3), std::string("\xc3"),
                                  std::string("\xc0\xaf"), std::string("a\x7f")}) {
        EXPECT_FALSE(isAcceptableAppId(id)) << id;
    }
}

TEST(CgroupLocation, FindsTheV2MountAndHowNftNamesIt) {
    // Lines in the form of /proc/self/mountinfo. Optional fields such as shared:9 may stand before
    // the lone dash, so the file system type has to be looked for after it.
    const std::string hybrid =
        "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
        "41 32 0:38 / /sys/fs/cgroup/systemd rw,relatime - cgroup cgroup rw,name=systemd\n"
        "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime shared:9 - cgroup2 cgroup2 rw\n";
    EXPECT_EQ(cgroup2Mount(hybrid), "/sys/fs/cgroup/unified");
    EXPECT_EQ(cgroup2Mount("29 1 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"),
              "/sys/fs/cgroup");
    // mountinfo writes a space in a path as \040, which must be turned back.
    EXPECT_EQ(cgroup2Mount("29 1 0:26 / /mnt/my\\040groups rw - cgroup2 cgroup2 rw\n"),
              "/mnt/my groups");
    // A bind mount of a subtree is not the root of the hierarchy.
    EXPECT_EQ(cgroup2Mount("29 1 0:26 /sub /x rw - cgroup2 cgroup2 rw\n"), std::nullopt);
    // Cut before the cgroup2 line, the table holds only tmpfs and a version 1 hierarchy, which do
    // not count.
    EXPECT_EQ(cgroup2Mount(hybrid.substr(0, hybrid.find("42 32"))), std::nullopt);

    EXPECT_EQ(nftCgroupPath("/sys/fs/cgroup/unified", "g"), "unified/g");
    EXPECT_EQ(nftCgroupPath("/sys/fs/cgroup", "g"), "g");
    // The prefix must end at a path separator, so a sibling such as cgroupx does not match.
    EXPECT_EQ(nftCgroupPath("/sys/fs/cgroupx", "g"), std::nullopt);
    EXPECT_EQ(nftCgroupPath("/mnt/cg", "g"), std::nullopt);
}

TEST(NftRuleset, ReplacesItsOwnTableAndDropsTheGroupAndThePorts) {
    const std::string rules = filterRuleset("unified/g", 1, {{"tcp", 443}, {"udp", 53}});
    // Deleting a table that does not exist is an error in nft. Declaring it first lets the same
    // text work on the first run and on later ones.
    EXPECT_TRUE(rules.starts_with("table inet tovrel\ndelete table inet tovrel\n"));
    EXPECT_NE(rules.find("elements = { tcp . 443, udp . 53 }"), std::string::npos);
    EXPECT_NE(rules.find("socket cgroupv2 level 1 \"unified/g\" drop"), std::string::npos);
    EXPECT_NE(rules.find("meta l4proto . th sport @blocked_ports drop"), std::string::npos);
    EXPECT_NE(rules.find("meta l4proto . th dport @blocked_ports drop"), std::string::npos);
    // Without ports the elements line is left out altogether.
    EXPECT_EQ(filterRuleset("g", 1, {}).find("elements"), std::string::npos);
}

TEST(ProcSockets, ReadsLocalPortsByInode) {
    const std::string table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
        "timeout inode\n"
        "   0: 0100007F:0CEA 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0    "
        "    0 12345 1 0000000000000000 100 0 0 10 0\n"
        "   1: 00000000000000000000000001000000:01BB 00000000000000000000000000000000:0000 0A "
        "00000000:00000000 00:00000000 00000000  1000        0 777 1\n"
        "   2: 0100007F:0000 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 5 1\n"
        "   3: garbage\n";
    // Ports are hexadecimal: 0CEA is 3306 and 01BB is 443, the latter behind a longer IPv6
    // address. The row with port 0 and the unreadable one are left out.
    EXPECT_EQ(localPortsByInode(table), (std::map<uint64_t, uint16_t>{{777, 443}, {12345, 3306}}));
}

}  // namespace
}  // namespace tovrel
