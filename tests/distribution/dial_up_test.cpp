/*
 * Checks activeDialUpConnections and hangUpDialUp against FakeNmcli, which sits first on PATH for
 * each test's lifetime. Each test sets the fake's active listing and DUN profiles, calls the
 * function, then compares the result and the recorded nmcli calls.
 */
#include "platform/dial_up.h"

#include "distribution/fake_nmcli.h"

#include <gtest/gtest.h>

namespace vex::platform {
namespace {

using test::downCall;
using test::dunCall;
using test::ListCall;

TEST(DialUp, ListsTheActiveConnectionsOfPppKinds) {
  test::FakeNmcli nmcli;
  // Terse output writes a colon inside a field as \: and a backslash as \\, so the last name
  // decodes to Dial: work\home.
  nmcli.setActive("Wired connection 1:802-3-ethernet:enp3s0\n"
                  "Home Wi-Fi:802-11-wireless:wlp2s0\n"
                  "Beeline GPRS:gsm:ttyUSB0\n"
                  "Rostelecom:pppoe:enp3s0\n"
                  "Skylink:cdma:ttyUSB1\n"
                  "Old modem:ppp:ttyS0\n"
                  "Phone DUN:bluetooth:00\\:1A\\:7D\\:DA\\:71\\:13\n"
                  "Phone PAN:bluetooth:00\\:1A\\:7D\\:DA\\:71\\:14\n"
                  "Office\\: VPN:vpn:\n"
                  "Dial\\: work\\\\home:gsm:ttyACM0\n");
  nmcli.setDunProfiles("Phone DUN\n");

  EXPECT_EQ(activeDialUpConnections(), (std::vector<DialUpConnection>{
      {"Beeline GPRS", "gsm", "ttyUSB0"},
      {"Rostelecom", "pppoe", "enp3s0"},
      {"Skylink", "cdma", "ttyUSB1"},
      {"Old modem", "ppp", "ttyS0"},
      {"Phone DUN", "bluetooth", "00:1A:7D:DA:71:13"},
      {"Dial: work\\home", "gsm", "ttyACM0"}}));
  // Only the two Bluetooth rows cause a profile query, in listing order. Phone PAN answers panu
  // and is left out.
  EXPECT_EQ(nmcli.calls(), (std::vector<std::string>{ListCall, dunCall("Phone DUN"), dunCall("Phone PAN")}));
}

TEST(DialUp, HangUpAsksNetworkManagerWithoutWaiting) {
  test::FakeNmcli nmcli;
  nmcli.setActive("Beeline GPRS:gsm:ttyUSB0\nWired:802-3-ethernet:enp3s0\n");

  EXPECT_TRUE(hangUpDialUp("Beeline GPRS"));
  EXPECT_EQ(nmcli.calls(), std::vector<std::string>{downCall("Beeline GPRS")});
  EXPECT_EQ(nmcli.active(), "Wired:802-3-ethernet:enp3s0\n");
}

TEST(DialUp, WithoutNmcliThereAreNoConnections) {
  test::ScratchDir emptyFolder;
  test::ScopedEnv path("PATH", emptyFolder.path());

  EXPECT_TRUE(activeDialUpConnections().empty());
  EXPECT_FALSE(hangUpDialUp("Beeline GPRS"));
}

TEST(DialUp, NetworkManagerNotRunningMeansNoConnections) {
  test::FakeNmcli nmcli;
  nmcli.setActive("Beeline GPRS:gsm:ttyUSB0\n");
  nmcli.makeBroken();

  EXPECT_TRUE(activeDialUpConnections().empty());
  EXPECT_FALSE(hangUpDialUp("Beeline GPRS"));
}

} // namespace
} // namespace vex::platform
