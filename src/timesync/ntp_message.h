#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vex {

// Points in time of the time client: seconds since 1970-01-01 00:00 UTC with a fraction.
using UnixTime = double;

constexpr std::size_t NtpMessageSize = 48;
using NtpMessage = std::array<std::uint8_t, NtpMessageSize>;

// The wire form of a timestamp: seconds since 1900-01-01 00:00 UTC and a binary fraction,
// both unsigned 32-bit big-endian.
struct NtpTimestamp {
  std::uint32_t seconds = 0;
  std::uint32_t fraction = 0;
};

NtpTimestamp encodeNtpTimestamp(UnixTime time);
// The fraction is kept to 0.1 ms (truncated). Seconds with the top bit clear belong to the
// era that starts in February 2036, so the client keeps working after the 32-bit count wraps.
UnixTime decodeNtpTimestamp(NtpTimestamp timestamp);

// What the client reads of a server's reply.
struct NtpReply {
  unsigned leapIndicator = 0; // bits 7-6 of byte 0
  unsigned mode = 0;          // bits 2-0 of byte 0
  unsigned stratum = 0;       // byte 1
  NtpTimestamp receive;       // bytes 32-39: when the request reached the server
  NtpTimestamp transmit;      // bytes 40-47: when the reply left it
};

// A client request (leap indicator 0, version 3, mode 3); the NTP exchange also stamps the
// originate field with its send time, the SNTP one leaves every other byte 0.
NtpMessage sntpRequest();
NtpMessage ntpRequest(UnixTime sendTime);

// Nothing for a datagram shorter than a message.
std::optional<NtpReply> parseNtpReply(std::span<const std::uint8_t> datagram);

// The server time of an NTP exchange: t3 plus half the round trip; t1 and t4 are the
// local send and receive times.
struct NtpEstimate {
  UnixTime serverTime = 0;
  double offsetSeconds = 0;
  double delaySeconds = 0;
};
NtpEstimate estimateServerTime(UnixTime t1, const NtpReply& reply, UnixTime t4);

} // namespace vex
