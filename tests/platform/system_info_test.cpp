#include "platform/system_info.h"
#include "platform/test_env.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace vex::platform {
namespace {

TEST(PlatformOsRelease, ProductNameFromOsRelease) {
  struct Case {
    const char* what;
    std::string text, expected;
  };
  const Case cases[] = {
      {"double quoted",
       "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"unquoted", "NAME=Slackware\nPRETTY_NAME=Slackware-15.0\nID=slackware\n", "Slackware-15.0"},
      {"single quoted", "PRETTY_NAME='Fedora \"Linux\" 40'\n", "Fedora \"Linux\" 40"},
      {"escapes in double quotes", R"(PRETTY_NAME="A \"B\" \\ \$HOME \n")", R"(A "B" \ $HOME \n)"},
      {"no PRETTY_NAME", "ID=alpine\nNAME=\"Alpine Linux\"\nVERSION_ID=3.20.0\n", "Alpine Linux"},
      {"empty PRETTY_NAME", "PRETTY_NAME=\"\"\nNAME=Gentoo\n", "Gentoo"},
      {"comments, blanks and CRLF",
       "# PRETTY_NAME=\"Wrong\"\r\n\r\nNAME=\"openSUSE Tumbleweed\"\r\n", "openSUSE Tumbleweed"},
      {"neither name", "ID=custom\nVERSION_ID=1\n", ""},
      {"empty file", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(osProductNameFrom(c.text), c.expected) << c.what;
}

TEST(PlatformMemInfo, StatusFromMemInfo) {
  constexpr std::uint64_t K = 1024;
  struct Case {
    const char* what;
    std::string text;
    MemoryStatus expected;
  };
  const Case cases[] = {
      {"all fields",
       "MemTotal: 1000 kB\nMemFree: 200 kB\nMemAvailable: 600 kB\nSwapTotal: 500 kB\n"
       "CommitLimit: 1000 kB\nCommitted_AS: 300 kB\n",
       {40, 1000 * K, 600 * K, 1000 * K, 700 * K}},
      {"no MemAvailable (before Linux 3.14)",
       "MemTotal: 1000 kB\nMemFree: 200 kB\nSwapTotal: 500 kB\nCommitLimit: 1000 kB\n"
       "Committed_AS: 300 kB\n",
       {80, 1000 * K, 200 * K, 1000 * K, 700 * K}},
      {"no CommitLimit",
       "MemTotal: 1000 kB\nMemFree: 200 kB\nMemAvailable: 600 kB\nSwapTotal: 500 kB\n"
       "Committed_AS: 300 kB\n",
       {40, 1000 * K, 600 * K, 1500 * K, 1200 * K}},
      {"overcommitted",
       "MemTotal: 1000 kB\nMemAvailable: 600 kB\nCommitLimit: 1000 kB\nCommitted_AS: 1800 kB\n",
       {40, 1000 * K, 600 * K, 1000 * K, 0}},
      {"load rounds down",
       "MemTotal: 3 kB\nMemAvailable: 1 kB\nCommitLimit: 3 kB\nCommitted_AS: 0 kB\n",
       {66, 3 * K, 1 * K, 3 * K, 3 * K}},
      {"real desktop", test::readFile(test::platformFixture("meminfo_desktop.txt")),
       {39, 16695185408u, 10150240256u, 16937521152u, 2386448384u}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MemoryStatus status = memoryStatusFrom(c.text);
    EXPECT_EQ(status.loadPercent, c.expected.loadPercent);
    EXPECT_EQ(status.totalPhys, c.expected.totalPhys);
    EXPECT_EQ(status.availPhys, c.expected.availPhys);
    EXPECT_EQ(status.totalPageFile, c.expected.totalPageFile);
    EXPECT_EQ(status.availPageFile, c.expected.availPageFile);
  }
}

TEST(PlatformMemInfo, LiveStatusIsConsistent) {
  const MemoryStatus status = memoryStatus();
  EXPECT_GT(status.totalPhys, 0u);
  EXPECT_LE(status.availPhys, status.totalPhys);
  EXPECT_LE(status.availPageFile, status.totalPageFile);
  EXPECT_LE(status.loadPercent, 100u);
}

TEST(PlatformCpu, MHzFromCpuInfo) {
  struct Case {
    const char* what;
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"x86",
       "processor\t: 0\nmodel name\t: Some CPU\ncpu MHz\t\t: 2394.454\ncache size\t: 512 KB\n"
       "processor\t: 1\ncpu MHz\t\t: 800.000\n",
       2394.454},
      {"no clock line (ARM)", "processor\t: 0\nBogoMIPS\t: 48.00\nFeatures\t: fp asimd\n", 0},
      {"garbage value", "cpu MHz\t\t: unknown\n", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(cpuMHzFromCpuInfo(c.text), c.expected) << c.what;
}

TEST(PlatformCpu, MHzIsMeasured) {
  const double mhz = cpuMHz();
  EXPECT_GT(mhz, 100.0);
  EXPECT_LT(mhz, 20000.0);
}

TEST(PlatformSystemInfo, IdentityMatchesTheKernel) {
  utsname info{};
  ASSERT_EQ(uname(&info), 0);
  EXPECT_EQ(computerName(), info.nodename);
  EXPECT_EQ(osVersion(), info.release);
  EXPECT_EQ(osBuildLab(), std::string(info.version) + " " + info.machine);

  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(userName(), entry->pw_name);

  if (std::filesystem::exists("/etc/os-release")) {
    EXPECT_FALSE(osProductName().empty());
  }
}

} // namespace
} // namespace vex::platform
