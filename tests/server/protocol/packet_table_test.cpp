#include "server/protocol/FrameReader.h"
#include "server/protocol/Packet.h"
#include "tests/server/protocol/support/SamplePackets.h"
#include "tests/server/protocol/support/WireBytes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class PacketTable : public ::testing::TestWithParam<SamplePacket>
{
};

const QTime stamp(13, 14, 15, 16);

TEST_P(PacketTable, FramesTheWireOrderAndReadsEveryFieldBack)
{
    const SamplePacket &sample = GetParam();
    std::unique_ptr<Packet> sent = sample.make();
    ASSERT_EQ(sent->getType(), sample.type);
    EXPECT_EQ(sent->getName(), sample.name);
    sample.check(*sent);

    sent->setTime(stamp);
    ASSERT_TRUE(sent->serialize());
    EXPECT_EQ(sent->toHex(' '), WireBytes::frame(sample.type, stamp, sample.body).toHex(' '));

    FrameReader reader;
    reader.append(*sent);
    std::unique_ptr<Packet> received(reader.takePacket());
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->getType(), sample.type);
    EXPECT_EQ(received->getName(), sample.name);
    EXPECT_EQ(received->getTime(), stamp);
    sample.check(*received);
    EXPECT_EQ(reader.bytesAvailable(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, PacketTable, ::testing::ValuesIn(samplePackets().begin(), samplePackets().end()),
                         [](const ::testing::TestParamInfo<SamplePacket> &info) { return std::string(info.param.label); });

TEST(PacketCatalogue, TheTableHoldsEachTypeCodeOnce)
{
    std::set<int> types;
    for (const SamplePacket &sample : samplePackets())
        types.insert(sample.type);
    EXPECT_EQ(types.size(), size_t(samplePackets().size()));
    EXPECT_EQ(*types.begin(), 1);
    EXPECT_EQ(*types.rbegin(), 36);
    EXPECT_EQ(types.size(), 36u);
}

}
