/*
 * Tests path helpers and folder choices: trailing-delimiter editing, the program folder, XDG-based
 * settings and data folders, and the private temporary folder. privateTempDirIn reuses a named
 * folder under a base only when it is a real folder of the effective user; otherwise it makes a
 * fresh randomly suffixed one. In both cases it leaves the folder at mode 0700. tempDir takes its
 * base from XDG_RUNTIME_DIR when that is an existing absolute folder, or else from TMPDIR. tempDir
 * settles its choice once per process, so its cases run in child processes.
 */
#include "platform/paths.h"
#include "platform/posix/private_temp.h"
#include "platform/test_env.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace vex::platform {
namespace {

using test::ScopedEnv;
using test::ScratchDir;

TEST(PlatformPaths, TrailingDelimiter) {
  struct Case {
    std::string path, with, without;
  };
  // Removing strips every trailing slash but never the root: "/usr//" becomes "/usr" and "//"
  // becomes "/". Adding leaves a path that already ends in a slash as it is.
  const Case cases[] = {
      {"", "", ""},
      {"/", "/", "/"},
      {"//", "//", "/"},
      {"/usr", "/usr/", "/usr"},
      {"/usr/", "/usr/", "/usr"},
      {"/usr//", "/usr//", "/usr"},
      {"a/b", "a/b/", "a/b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withTrailingDelimiter(c.path), c.with) << '"' << c.path << '"';
    EXPECT_EQ(withoutTrailingDelimiter(c.path), c.without) << '"' << c.path << '"';
  }
}

TEST(PlatformPaths, ProgramDirIsFolderOfTestBinary) {
  // The resolved path of the running test binary gives the expected folder, and programDir must
  // end it with a slash.
  const auto self = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(programDir(), self.parent_path().string() + "/");
}

// The password entry of the effective user supplies the home used when HOME is empty or unset; it
// is an empty string when there is no entry.
std::string passwdHome() {
  const passwd* entry = getpwuid(geteuid());
  return entry ? entry->pw_dir : "";
}

TEST(PlatformPaths, ConfigAndDataFoldersFollowXdg) {
  using Env = std::optional<std::string>;
  struct Case {
    const char* what;
    Env config, data, home;
    std::string winDir, systemDir;
  };
  const std::string pwHome = passwdHome();
  // XDG folders are used only when absolute; a relative or empty value falls back to HOME's
  // .config or .local/share. HOME itself falls back to the password entry. Trailing slashes do not
  // double: "/home/u/" gives "/home/u/.config/vexbase/".
  const Case cases[] = {
      {"absolute XDG folders", "/x/cfg", "/x/data", "/home/u", "/x/cfg/vexbase/",
       "/x/data/vexbase/system"},
      {"XDG with trailing slash", "/x/cfg/", "/x/data/", "/home/u", "/x/cfg/vexbase/",
       "/x/data/vexbase/system"},
      {"XDG unset", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/vexbase/",
       "/home/u/.local/share/vexbase/system"},
      {"XDG relative or empty", "cfg", "", "/home/u/", "/home/u/.config/vexbase/",
       "/home/u/.local/share/vexbase/system"},
      {"HOME empty", std::nullopt, std::nullopt, "", pwHome + "/.config/vexbase/",
       pwHome + "/.local/share/vexbase/system"},
      {"HOME unset", std::nullopt, std::nullopt, std::nullopt, pwHome + "/.config/vexbase/",
       pwHome + "/.local/share/vexbase/system"},
  };
  for (const Case& c : cases) {
    // The three variables last only for this iteration, since each ScopedEnv ends with the loop
    // body.
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    ScopedEnv data("XDG_DATA_HOME", c.data);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(winDir(), c.winDir) << c.what;
    EXPECT_EQ(systemDir(), c.systemDir) << c.what;
  }
}

// What a folder must look like to be trusted as private.
void expectPrivateFolder(const std::string& path) {
  // lstat, not stat, so a link to a private folder fails the S_ISDIR check instead of passing as
  // its target.
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << path;
  EXPECT_EQ(st.st_uid, geteuid()) << path;
  // The mask keeps permission and special bits, so 0700 also rules out setuid, setgid and sticky
  // bits and any group or other access.
  EXPECT_EQ(st.st_mode & 07777, 0700u) << path;
}

TEST(PlatformTempDir, PrivateFolderIsMadeOrReusedOnlyWhenOurs) {
  constexpr uid_t Nobody = 65534;
  // Squatter is what already sits at the named path before the call; Outcome says whether that
  // name is returned or a fresh folder beside it.
  enum class Squatter { None, OwnLoose, OwnPrivate, Foreign, LinkToPrivate, LinkToLoose, File };
  enum class Outcome { Named, Fresh };
  struct Case {
    const char* what;
    Squatter squatter;
    Outcome outcome;
  };
  const Case cases[] = {
      {"nothing there", Squatter::None, Outcome::Named},
      {"our folder, mode 0755", Squatter::OwnLoose, Outcome::Named},
      {"our folder, mode 0700", Squatter::OwnPrivate, Outcome::Named},
      {"folder of another user", Squatter::Foreign, Outcome::Fresh},
      {"link to a private folder of ours", Squatter::LinkToPrivate, Outcome::Fresh},
      {"link to a loose folder of ours", Squatter::LinkToLoose, Outcome::Fresh},
      {"plain file", Squatter::File, Outcome::Fresh},
  };
  // A fresh folder name carries the effective uid and six letters or digits, then the trailing
  // slash the function returns.
  const std::regex freshName("vexbase-" + std::to_string(geteuid()) + "-[A-Za-z0-9]{6}/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const std::string named = scratch / "vexbase-test";
    const std::string target = scratch / "target";
    switch (c.squatter) {
    case Squatter::None:
      break;
    case Squatter::OwnLoose:
    case Squatter::OwnPrivate:
      ASSERT_EQ(mkdir(named.c_str(), 0700), 0);
      // The folder is made and then chmod'ed, so its final mode does not depend on the umask.
      ASSERT_EQ(chmod(named.c_str(), c.squatter == Squatter::OwnLoose ? 0755 : 0700), 0);
      break;
    case Squatter::Foreign:
      ASSERT_EQ(mkdir(named.c_str(), 0700), 0);
      ASSERT_EQ(chmod(named.c_str(), 0777), 0);
      // Giving the folder away needs root, so this case stops with that message when run as
      // another user.
      ASSERT_EQ(chown(named.c_str(), Nobody, Nobody), 0) << "the tests need to run as root";
      break;
    case Squatter::LinkToPrivate:
    case Squatter::LinkToLoose:
      ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
      ASSERT_EQ(chmod(target.c_str(), c.squatter == Squatter::LinkToLoose ? 0755 : 0700), 0);
      ASSERT_EQ(symlink(target.c_str(), named.c_str()), 0);
      break;
    case Squatter::File:
      test::writeFile(named, "x");
      break;
    }

    // The base is passed with a trailing slash; the result ends in a slash, or is empty on
    // failure.
    const std::string dir = detail::privateTempDirIn(scratch.path() + "/", "vexbase-test");
    ASSERT_FALSE(dir.empty());
    if (c.outcome == Outcome::Named) {
      EXPECT_EQ(dir, named + "/");
    } else {
      // The fresh folder must be a direct child of the scratch folder: the prefix is checked
      // first, then the rest must match the pattern whole.
      EXPECT_EQ(dir.substr(0, scratch.path().size() + 1), scratch.path() + "/");
      EXPECT_TRUE(std::regex_match(dir.substr(scratch.path().size() + 1), freshName)) << dir;
    }
    // Reused or fresh, the folder must end up private, so a reused 0755 folder must have been
    // tightened to 0700.
    expectPrivateFolder(dir);

    // What was refused must be left exactly as it was.
    struct stat st {};
    // The foreign folder and the target of the loose link must keep their owner and mode, so the
    // call neither changed nor followed them.
    if (c.squatter == Squatter::Foreign) {
      ASSERT_EQ(lstat(named.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, Nobody);
      EXPECT_EQ(st.st_mode & 07777, 0777u);
    } else if (c.squatter == Squatter::LinkToLoose) {
      ASSERT_EQ(lstat(named.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      ASSERT_EQ(stat(target.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0755u);
    }
  }
}

// A missing base gives an empty string rather than a folder made along the way.
TEST(PlatformTempDir, NoFolderWhenBaseIsMissing) {
  ScratchDir scratch;
  EXPECT_EQ(detail::privateTempDirIn(scratch / "missing", "vexbase-test"), "");
}

// tempDir() settles once per process, so each case runs in a fresh copy of this binary.
TEST(PlatformTempDir, TempDirFollowsEnvironmentAndIsChosenOnce) {
  // The previous style is put back at the end, so later death tests run as before.
  const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string uid = std::to_string(geteuid());
  enum class Runtime { Unset, Existing, Missing, Relative };
  struct Case {
    const char* what;
    Runtime runtime;
    bool squatter; // a folder of another user already holds the usual name
    std::string expected; // below the scratch folder; "fresh" for a mkdtemp folder
  };
  const Case cases[] = {
      {"runtime folder unset", Runtime::Unset, false, "vexbase-" + uid + "/"},
      {"runtime folder exists", Runtime::Existing, false, "run/vexbase/"},
      {"runtime folder missing", Runtime::Missing, false, "vexbase-" + uid + "/"},
      {"runtime folder relative", Runtime::Relative, false, "vexbase-" + uid + "/"},
      {"usual name taken", Runtime::Unset, true, "fresh"},
  };
  for (const Case& c : cases) {
    // Problems are gathered in one string, then turned into the exit code that EXPECT_EXIT checks,
    // with the text written to stderr.
    auto child = [&] {
      std::string problem;
      {
        ScratchDir scratch;
        const std::string run = scratch / "run";
        // run/ exists in every case, so only the environment value decides which base is chosen.
        mkdir(run.c_str(), 0700);
        if (c.squatter) {
          const std::string taken = scratch / ("vexbase-" + uid);
          mkdir(taken.c_str(), 0700);
          if (chown(taken.c_str(), 65534, 65534) != 0) problem = "chown failed";
        }
        // Indexed by Runtime. Unset leaves the variable out, Existing names run/, and Missing
        // names an absent folder. Relative gives "run", which resolves against the current folder
        // set just below.
        const std::optional<std::string> runtime[] = {std::nullopt, run, scratch / "gone", "run"};
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime[static_cast<int>(c.runtime)]);
        ScopedEnv tmpEnv("TMPDIR", scratch.path());
        // Entering the scratch folder makes the relative "run" point at the real run/, so only its
        // being relative can explain a refusal.
        ASSERT_EQ(chdir(scratch.path().c_str()), 0);

        const std::string dir = tempDir();
        // std::min keeps substr from throwing when the result is shorter than the scratch prefix;
        // relative is then empty and fails the match.
        const std::string relative = dir.substr(std::min(dir.size(), scratch.path().size() + 1));
        const std::string fresh = "vexbase-" + uid + "-";
        const bool matches = c.expected == "fresh" ? relative.rfind(fresh, 0) == 0
                                                   : relative == c.expected;
        if (!matches || dir.rfind(scratch.path() + "/", 0) != 0) problem += " got " + dir;
        // A second call must give the same string, because the choice is made once per process.
        if (tempDir() != dir) problem += " changed on the second call";
        // run/, plus the squatter, plus exactly one folder of ours unless it lives in run/.
        const auto entries = std::distance(std::filesystem::directory_iterator(scratch.path()),
                                           std::filesystem::directory_iterator());
        // For "usual name taken", run/, the foreign folder and one fresh folder make 3 entries.
        // For "runtime folder exists", our folder lies inside run/, so the count is 1.
        const auto expectedEntries =
            1 + (c.squatter ? 1 : 0) + (relative.starts_with("run/") ? 0 : 1);
        if (entries != expectedEntries) problem += " made " + std::to_string(entries) + " entries";
        // The child leaves the scratch folder before the folder is removed at the end of this
        // block.
        ASSERT_EQ(chdir("/"), 0);
      }
      std::fprintf(stderr, "%s", problem.c_str());
      std::exit(problem.empty() ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << c.what;
  }
  GTEST_FLAG_SET(death_test_style, savedStyle);
}

TEST(PlatformTempDir, TempDirIsPrivateAndStable) {
  // This runs in the test process itself, so its choice is the process-wide one and must stay
  // stable.
  const std::string dir = tempDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_NE(dir.find("/vexbase"), std::string::npos) << dir;
  expectPrivateFolder(dir);
  EXPECT_EQ(tempDir(), dir);
}

} // namespace
} // namespace vex::platform
