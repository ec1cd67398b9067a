// A time server's reply as the client reads it: a datagram of a full message gives the
// fields its bytes hold, its timestamps decode into the 136 years the two eras cover and
// encode back, and the time estimated from it is finite and keeps the NTP identities.
#include "fuzz_support.h"

#include "timesync/ntp_message.h"

#include <algorithm>
#include <cmath>

using namespace vex;

namespace {

constexpr double NtpToUnix = 2208988800.0;
constexpr double Era = 4294967296.0;
// Seconds with the top bit set count from 1900, the others from 2036: the earliest time is
// 2^31 s after 1900, the latest just before 2^31 s into the second era.
constexpr UnixTime Earliest = 2147483648.0 - NtpToUnix;
constexpr UnixTime Latest = Era + 2147483648.0 - NtpToUnix;
// Decoding keeps tenths of a millisecond; a second trip may lose one more to rounding.
constexpr double RoundTripError = 0.0002;
// A request sent in 2027 that took 80 ms there and back.
constexpr UnixTime SendTime = 1797118205.25;
constexpr UnixTime ReceiveTime = SendTime + 0.08;

std::uint32_t wordAt(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

bool near(double a, double b) {
  return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a) + std::fabs(b));
}

void checkTimestamp(NtpTimestamp stamp) {
  const UnixTime time = decodeNtpTimestamp(stamp);
  FUZZ_CHECK(std::isfinite(time));
  FUZZ_CHECK(time >= Earliest && time < Latest);
  // A truncated fraction keeps the time within the second the timestamp names.
  FUZZ_CHECK(std::fmod(std::floor(time + NtpToUnix), Era) == stamp.seconds);
  FUZZ_CHECK(std::fabs(decodeNtpTimestamp(encodeNtpTimestamp(time)) - time) <= RoundTripError);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<NtpReply> reply = parseNtpReply({data, size});
  FUZZ_CHECK(reply.has_value() == (size >= NtpMessageSize));
  if (!reply) return 0;

  FUZZ_CHECK(reply->leapIndicator == static_cast<unsigned>(data[0] >> 6));
  FUZZ_CHECK(reply->mode == static_cast<unsigned>(data[0] & 7));
  FUZZ_CHECK(reply->stratum == data[1]);
  FUZZ_CHECK(reply->receive.seconds == wordAt(data + 32) &&
             reply->receive.fraction == wordAt(data + 36));
  FUZZ_CHECK(reply->transmit.seconds == wordAt(data + 40) &&
             reply->transmit.fraction == wordAt(data + 44));
  checkTimestamp(reply->receive);
  checkTimestamp(reply->transmit);

  const UnixTime t2 = decodeNtpTimestamp(reply->receive);
  const UnixTime t3 = decodeNtpTimestamp(reply->transmit);
  const NtpEstimate estimate = estimateServerTime(SendTime, *reply, ReceiveTime);
  FUZZ_CHECK(std::isfinite(estimate.serverTime) && std::isfinite(estimate.offsetSeconds) &&
             std::isfinite(estimate.delaySeconds));
  // The round trip is the client's wait less the time the server held the request...
  FUZZ_CHECK(near(estimate.delaySeconds, (ReceiveTime - SendTime) - (t3 - t2)));
  // ...the server's time half of it after t3, and the clock's offset what lies between.
  FUZZ_CHECK(near(estimate.serverTime, t3 + estimate.delaySeconds / 2));
  FUZZ_CHECK(near(estimate.serverTime, ReceiveTime + estimate.offsetSeconds));
  // A request the server answers in no time: the estimate is t3 plus half the client's wait.
  NtpReply instant = *reply;
  instant.receive = reply->transmit;
  FUZZ_CHECK(near(estimateServerTime(SendTime, instant, ReceiveTime).serverTime,
                  t3 + (ReceiveTime - SendTime) / 2));
  return 0;
}
