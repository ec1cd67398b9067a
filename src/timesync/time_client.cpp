/*
 * Runs one request-and-reply exchange with a time server over a DatagramChannel, which opens with
 * or without a proxy. askTimeServer reads t1 just before sending and t4 after the reply. For NTP
 * it then checks the reply and lets estimateServerTime correct for the round trip; for SNTP it
 * takes the transmit time as it stands. In safe mode it also compares the result with the clock.
 * askTimeServerAlternative follows the same steps with its own checks and reports progress through
 * a callback. Each failure comes back as a TimeAnswer with ok false and a message.
 */
#include "timesync/time_client.h"

#include "timesync/datagram_channel.h"

#include <cmath>

namespace vex {

namespace {

TimeAnswer failure(std::string error) { return {false, 0, std::move(error)}; }

// Rounds to whole seconds for messages: 3600.4 becomes "3600".
std::string secondsText(double seconds) { return std::to_string(std::llround(seconds)); }

// The safe check: a difference of exactly the limit still passes.
std::optional<std::string> tooFarFrom(UnixTime serverTime, UnixTime localTime) {
  // A difference of exactly 3600 s passes; 3600.6 is refused and shown as 3601.
  const double difference = std::fabs(serverTime - localTime);
  if (difference <= SafeDifferenceSeconds) return std::nullopt;
  return "время сервера отличается от часов компьютера на " + secondsText(difference) +
         " с, больше допустимых " + secondsText(SafeDifferenceSeconds) + " с";
}

std::string shortReplyText(std::size_t size) {
  return "ответ сервера времени короче " + std::to_string(NtpMessageSize) + " байт (" +
         std::to_string(size) + ")";
}

// Why a reply cannot be used: it must come from a server (mode 4) and carry its receive and
// transmit times; the NTP exchange also wants a synchronised server (leap indicator below 3)
// of stratum 1 to 15.
std::optional<std::string> replyProblem(const NtpReply& reply, bool checkLeap, bool checkStratum) {
  // The checks run in a fixed order (mode, stratum, timestamps, leap indicator), so the first one
  // that fails gives the message.
  if (reply.mode != 4)
    return "ответ пришел не от сервера времени (режим " + std::to_string(reply.mode) + ")";
  if (checkStratum && (reply.stratum < 1 || reply.stratum > 15))
    return "недопустимый уровень (stratum) сервера времени: " + std::to_string(reply.stratum);
  // A zero seconds field in either the receive or the transmit time counts as no time at all.
  if (reply.receive.seconds == 0 || reply.transmit.seconds == 0)
    return std::string("в ответе сервера времени нет отметок времени");
  if (checkLeap && reply.leapIndicator >= 3)
    return std::string("сервер времени не синхронизирован (индикатор коррекции 3)");
  return std::nullopt;
}

} // namespace

TimeAnswer askTimeServer(const TimeQuery& query, TimeProtocol protocol, bool safe,
                         const platform::SystemClock& clock) {
  DatagramChannel channel;
  if (!channel.open(query.host, query.port, query.proxy, TimeReplyTimeout))
    return failure(channel.lastError());
  const UnixTime t1 = clock.nowUtc();
  // ntpRequest is given t1; sntpRequest takes no time.
  const NtpMessage request = protocol == TimeProtocol::Ntp ? ntpRequest(t1) : sntpRequest();
  if (!channel.send(request)) return failure(channel.lastError());
  const auto datagram = channel.receive(TimeReplyTimeout);
  if (!datagram) return failure(channel.lastError());
  const UnixTime t4 = clock.nowUtc();
  const auto reply = parseNtpReply(*datagram);
  // parseNtpReply gives nothing for a reply too short to parse, and the message shows how many
  // bytes came.
  if (!reply) return failure(shortReplyText(datagram->size()));

  UnixTime serverTime = 0;
  if (protocol == TimeProtocol::Ntp) {
    if (const auto problem = replyProblem(*reply, true, true)) return failure(*problem);
    serverTime = estimateServerTime(t1, *reply, t4).serverTime;
  } else {
    // SNTP applies none of the replyProblem checks and no round-trip correction.
    serverTime = decodeNtpTimestamp(reply->transmit);
  }
  // NTP is compared with t1, the clock before sending; SNTP is compared with a fresh reading of
  // the clock after the reply.
  if (safe)
    if (const auto refusal = tooFarFrom(serverTime, protocol == TimeProtocol::Ntp ? t1 : clock.nowUtc()))
      return failure(*refusal);
  return {true, serverTime, {}};
}

TimeAnswer askTimeServerAlternative(const TimeQuery& query, bool checkStratum,
                                    const platform::SystemClock& clock,
                                    const std::function<void(const std::string&)>& status) {
  DatagramChannel channel;
  status("Соединение с " + query.host + ":" + std::to_string(query.port));
  if (!channel.open(query.host, query.port, query.proxy, TimeReplyTimeout))
    return failure(channel.lastError());
  const UnixTime t1 = clock.nowUtc();
  // The request is built by ntpRequest from t1, which estimateServerTime then uses together with
  // t4.
  if (!channel.send(ntpRequest(t1))) return failure(channel.lastError());
  status("Запрос отправлен, ждем ответа");
  const auto datagram = channel.receive(TimeReplyTimeout);
  if (!datagram) return failure(channel.lastError());
  const UnixTime t4 = clock.nowUtc();
  const auto reply = parseNtpReply(*datagram);
  if (!reply) return failure(shortReplyText(datagram->size()));
  // The leap indicator is never checked here, and the stratum only when checkStratum is set.
  if (const auto problem = replyProblem(*reply, false, checkStratum)) return failure(*problem);
  status("Ответ получен, уровень (stratum) " + std::to_string(reply->stratum));
  return {true, estimateServerTime(t1, *reply, t4).serverTime, {}};
}

} // namespace vex
