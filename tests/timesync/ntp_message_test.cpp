#include "timesync/ntp_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace vex {
namespace {

constexpr double NtpToUnix = 2208988800.0;

TEST(NtpTimestamp, DecodingKeepsTenthsOfAMillisecondTruncated) {
  struct Case {
    NtpTimestamp stamp;
    UnixTime expected;
  };
  const std::vector<Case> cases = {
      {{3974106605u, 0}, 3974106605.0 - NtpToUnix},
      {{3974106605u, 0x80000000u}, 3974106605.5 - NtpToUnix},
      // 429497 is just over 0.0001 s, 429496 just under it.
      {{3974106605u, 429497u}, 3974106605.0001 - NtpToUnix},
      {{3974106605u, 429496u}, 3974106605.0 - NtpToUnix},
      // The largest fraction stays within its second: at the end of the second era the
      // next one would be read as 1968.
      {{3974106605u, 0xFFFFFFFFu}, 3974106605.9999 - NtpToUnix},
      {{0x7FFFFFFFu, 0xFFFFFFFFu}, 4294967296.0 + 2147483647.9999 - NtpToUnix},
      // Seconds with the top bit set stay in the first era (1968 to 2036)...
      {{0x80000000u, 0}, 2147483648.0 - NtpToUnix},
      // ...those without it count from February 2036, when the 32 bits wrap.
      {{1u, 0}, 4294967297.0 - NtpToUnix},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(decodeNtpTimestamp(c.stamp), c.expected, 1e-6) << c.stamp.seconds << "." << c.stamp.fraction;
}

TEST(NtpTimestamp, EncodingRoundTripsThroughBothEras) {
  for (const UnixTime time : {0.0, 1797118205.25, 2085978495.5, 2085978497.75, 2500000000.125}) {
    const NtpTimestamp stamp = encodeNtpTimestamp(time);
    EXPECT_NEAR(decodeNtpTimestamp(stamp), time, 1e-4) << time;
  }
  // 2036-02-07 06:28:16 UTC is second 0 of the second era.
  EXPECT_EQ(encodeNtpTimestamp(2085978496.0).seconds, 0u);
}

TEST(NtpRequest, SntpIsTheHeaderAloneNtpAlsoCarriesTheSendTime) {
  NtpMessage expected{};
  expected[0] = 0x1B;
  EXPECT_EQ(sntpRequest(), expected);

  const UnixTime sent = 1797118205.5;
  const NtpTimestamp stamp = encodeNtpTimestamp(sent);
  for (std::size_t i = 0; i < 4; ++i) {
    expected[24 + i] = static_cast<std::uint8_t>(stamp.seconds >> (24 - 8 * i));
    expected[28 + i] = static_cast<std::uint8_t>(stamp.fraction >> (24 - 8 * i));
  }
  EXPECT_EQ(ntpRequest(sent), expected);
}

TEST(NtpReplyParsing, ReadsTheFieldsAndRefusesAShortDatagram) {
  std::vector<std::uint8_t> datagram(48);
  datagram[0] = 0xDC; // leap 3, version 3, mode 4
  datagram[1] = 16;
  datagram[32] = 0xE0;
  datagram[39] = 7;
  datagram[40] = 0xE1;
  datagram[47] = 9;
  const auto reply = parseNtpReply(datagram);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->leapIndicator, 3u);
  EXPECT_EQ(reply->mode, 4u);
  EXPECT_EQ(reply->stratum, 16u);
  EXPECT_EQ(reply->receive.seconds, 0xE0000000u);
  EXPECT_EQ(reply->receive.fraction, 7u);
  EXPECT_EQ(reply->transmit.seconds, 0xE1000000u);
  EXPECT_EQ(reply->transmit.fraction, 9u);

  datagram.pop_back();
  EXPECT_FALSE(parseNtpReply(datagram));
}

// The server's clock runs 100 s ahead; the request takes 0.5 s each way and the server holds
// it for 1 s. At t4 the server's clock reads t3 plus the way back.
TEST(NtpEstimate, CorrectsForTheRoundTripWithoutTheServersHoldingTime) {
  const UnixTime t1 = 1797118000.0;
  const UnixTime t2 = t1 + 0.5 + 100;
  const UnixTime t3 = t2 + 1;
  const UnixTime t4 = t1 + 2;
  NtpReply reply;
  reply.receive = encodeNtpTimestamp(t2);
  reply.transmit = encodeNtpTimestamp(t3);
  const NtpEstimate estimate = estimateServerTime(t1, reply, t4);
  EXPECT_NEAR(estimate.delaySeconds, 1.0, 1e-3);
  EXPECT_NEAR(estimate.offsetSeconds, 100.0, 1e-3);
  EXPECT_NEAR(estimate.serverTime, t3 + 0.5, 1e-3);
}

} // namespace
} // namespace vex
