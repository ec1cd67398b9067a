/*
 * Builds NTP client requests, reads the timestamps of a reply, and turns them into a server time,
 * delay and offset. It converts between Unix seconds held as a double and the 32.32 fixed-point
 * NTP form.
 */
#include "timesync/ntp_message.h"

#include <cmath>

namespace vex {

namespace {

// Seconds from 1900-01-01 (the NTP epoch) to 1970-01-01.
constexpr double NtpToUnix = 2208988800.0;
// 2^32, which is both one NTP era in seconds and the scale of the binary fraction.
constexpr double Era = 4294967296.0;
constexpr std::uint8_t ClientHeader = 0x1B; // leap 0, version 3, mode 3

std::uint32_t readWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

void writeWord(NtpMessage& message, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    message[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

NtpTimestamp readTimestamp(std::span<const std::uint8_t> bytes, std::size_t at) {
  return {readWord(bytes, at), readWord(bytes, at + 4)};
}

} // namespace

// Example: 0.5 becomes seconds 2208988800 and fraction 0.5 × 2^32 = 2147483648. fmod wraps a count
// past the era's end into the next era.
NtpTimestamp encodeNtpTimestamp(UnixTime time) {
  const double ntp = time + NtpToUnix;
  const double whole = std::floor(ntp);
  return {static_cast<std::uint32_t>(std::fmod(whole, Era)),
          static_cast<std::uint32_t>((ntp - whole) * Era)};
}

UnixTime decodeNtpTimestamp(NtpTimestamp timestamp) {
  double seconds = timestamp.seconds;
  if ((timestamp.seconds & 0x80000000u) == 0) seconds += Era;
  const double tenthsOfMillisecond =
      std::trunc(static_cast<double>(timestamp.fraction) * 10000.0 / Era);
  return seconds - NtpToUnix + tenthsOfMillisecond / 10000.0;
}

NtpMessage sntpRequest() {
  NtpMessage message{};
  message[0] = ClientHeader;
  return message;
}

NtpMessage ntpRequest(UnixTime sendTime) {
  NtpMessage message = sntpRequest();
  const NtpTimestamp originate = encodeNtpTimestamp(sendTime);
  writeWord(message, 24, originate.seconds);
  writeWord(message, 28, originate.fraction);
  return message;
}

std::optional<NtpReply> parseNtpReply(std::span<const std::uint8_t> datagram) {
  // Only the length is checked here; mode, stratum and leap indicator are left for the caller to
  // judge.
  if (datagram.size() < NtpMessageSize) return std::nullopt;
  NtpReply reply;
  reply.leapIndicator = datagram[0] >> 6;
  reply.mode = datagram[0] & 0x07;
  reply.stratum = datagram[1];
  reply.receive = readTimestamp(datagram, 32);
  reply.transmit = readTimestamp(datagram, 40);
  return reply;
}

// Example: t1 100, t2 100.6, t3 100.7 and t4 100.3 give a delay of 0.3 − 0.1 = 0.2, a server time
// of 100.8 and an offset of (0.6 + 0.4) / 2 = 0.5.
NtpEstimate estimateServerTime(UnixTime t1, const NtpReply& reply, UnixTime t4) {
  const UnixTime t2 = decodeNtpTimestamp(reply.receive);
  const UnixTime t3 = decodeNtpTimestamp(reply.transmit);
  NtpEstimate estimate;
  // The round trip without the time the server held the request.
  estimate.delaySeconds = (t4 - t1) - (t3 - t2);
  estimate.serverTime = t3 + estimate.delaySeconds / 2;
  estimate.offsetSeconds = ((t2 - t1) + (t3 - t4)) / 2;
  return estimate;
}

} // namespace vex
