#include "distribution/catalog_request.h"

#include "core/build_info.h"
#include "platform/file_descriptor.h"
#include "support/scratch_dir.h"
#include "support/posix_only.h"

#include <gmock/gmock.h>

#ifdef __linux__
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <thread>

namespace vex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string Refusal =
    "Sorry, can't parse you commad now because this feature disabled or busy now";

class FakeProgram : public ServerProgram {
public:
  bool busy() const override { return isBusy; }
  void remoteUpdate() override { ++updates; }
  std::optional<std::string> randomAnecdote() const override { return anecdote; }
  void log(const std::string&, LogKind, LogLevel) override {}

  bool isBusy = false;
  int updates = 0;
  std::optional<std::string> anecdote;
};

std::string contentOf(const CatalogFile& file) {
  std::string content(file.size(), '\0');
  return platform::readAt(file.fd(), content.data(), content.size(), 0) ? content : "<short read>";
}

class CatalogRequestTest : public ::testing::Test {
protected:
  CatalogRequestTest() {
    std::filesystem::create_directories(catalog + "/bases");
    test::writeFile(catalog + "/index.html", "<html>index</html>");
    test::writeFile(catalog + "/drweb32.lst", "[Files]\n");
    test::writeFile(catalog + "/bases/drwtoday.vdb", "virus base");
    test::writeFile(dir / "secret.txt", "outside the catalog");
#ifndef _WIN32
    std::filesystem::create_symlink(dir / "secret.txt", catalog + "/leak.txt");
    std::filesystem::create_symlink("drweb32.lst", catalog + "/alias.lst");
#endif
    config.catalogFolder = catalog;
    config.commandPassword = "s3cret";
  }

  CatalogResponse answer(std::string_view document) const {
    return CatalogRequest(config, program).answer(document);
  }

  void expectNotFound(std::string_view document) const {
    const CatalogResponse response = answer(document);
    EXPECT_EQ(response.status, 404u) << document;
    EXPECT_FALSE(response.file.isOpen()) << document;
    EXPECT_THAT(response.body, HasSubstr("NOT FOUND!")) << document;
  }

  test::ScratchDir dir;
  const std::string catalog = dir / "catalog";
  CatalogConfig config;
  mutable FakeProgram program;
};

TEST_F(CatalogRequestTest, RootAndIndexHtmAnswerIndexHtml) {
  for (const char* document : {"/", "/index.htm", "\\"}) {
    const CatalogResponse response = answer(document);
    EXPECT_EQ(response.status, 200u) << document;
    EXPECT_EQ(response.header("Content-Type"), "text/html") << document;
    ASSERT_TRUE(response.file.isOpen()) << document;
    EXPECT_EQ(contentOf(response.file), "<html>index</html>") << document;
  }
}

TEST_F(CatalogRequestTest, IndexNameInCapitalsIsNotMapped) { expectNotFound("/INDEX.HTM"); }

TEST_F(CatalogRequestTest, FileAnswersCarryNoCacheHeaders) {
  const CatalogResponse response = answer("/drweb32.lst");
  EXPECT_EQ(response.header("Cache-Control"), "no-cache");
  EXPECT_EQ(response.header("Pragma"), "no-cache");
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(response.file.size(), 8u);
}

TEST_F(CatalogRequestTest, ListFileWithoutMimeTableIsUntypedData) {
  const CatalogResponse response = answer("/drweb32.lst");
  EXPECT_EQ(response.status, 200u);
  EXPECT_EQ(response.header("Content-Type"), "application/untyped-data");
  EXPECT_EQ(contentOf(response.file), "[Files]\n");

  auto slot = std::make_shared<MimeTableSlot>();
  config.mimeTable = slot;
  EXPECT_EQ(answer("/drweb32.lst").header("Content-Type"), "application/untyped-data")
      << "an empty slot is no table";
}

TEST_F(CatalogRequestTest, MimeTableGivesTypesButHtmlStaysHtml) {
  auto table = std::make_shared<MimeTable>();
  table->set(".vdb", "application/drweb");
  table->set(".html", "application/x-not-this");
  auto slot = std::make_shared<MimeTableSlot>();
  slot->set(table);
  config.mimeTable = slot;
  EXPECT_EQ(answer("/bases/drwtoday.vdb").header("Content-Type"), "application/drweb");
  EXPECT_EQ(answer("/drweb32.lst").header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(answer("/").header("Content-Type"), "text/html");
}

TEST_F(CatalogRequestTest, SubFolderIsLookedUpBelowTheCatalog) {
  for (const char* document :
       {"/bases/drwtoday.vdb", "\\bases\\drwtoday.vdb", "/bases%2Fdrwtoday.vdb"}) {
    const CatalogResponse response = answer(document);
    EXPECT_EQ(response.status, 200u) << document;
    EXPECT_EQ(contentOf(response.file), "virus base") << document;
  }
}

TEST_F(CatalogRequestTest, FolderIsNotAFile) {
  expectNotFound("/bases");
  expectNotFound("/bases/");
}

TEST_F(CatalogRequestTest, LinkInsideTheCatalogToAFileInsideIsServed) {
  SKIP_ON_WINDOWS(vex::test::NoSymbolicLinks);
  const CatalogResponse response = answer("/alias.lst");
  EXPECT_EQ(response.status, 200u);
  EXPECT_EQ(contentOf(response.file), "[Files]\n");
}

TEST_F(CatalogRequestTest, NothingOutsideTheCatalogIsServed) {
  const std::string absolute = "/" + dir / "secret.txt"; // "//tmp/…/secret.txt"
  for (const std::string document :
       {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/secret.txt", "/..%2fsecret.txt",
        "/..%5csecret.txt", "\\..\\secret.txt", "/bases/../../secret.txt", "/C:/secret.txt",
        "/c:", "//etc/passwd", absolute.c_str(), "/leak.txt", "/drweb32.lst%00",
        "/drweb32.lst%00.html", "/%00", "/."}) {
    expectNotFound(document);
  }
}

TEST_F(CatalogRequestTest, LinkWithAnAbsoluteTargetIsNotFollowed) {
  SKIP_ON_WINDOWS(vex::test::NoSymbolicLinks);
  std::filesystem::create_symlink(catalog + "/drweb32.lst", catalog + "/absolute.lst");
  expectNotFound("/absolute.lst");
}

#ifdef __linux__
// Makes openat2 fail with ENOSYS on the calling thread only, as on a kernel without it.
bool withoutOpenat2() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST_F(CatalogRequestTest, ConfinedWithoutOpenat2Too) {
  bool filtered = false;
  std::vector<unsigned> statuses;
  std::thread oldKernel([&] {
    filtered = withoutOpenat2() && syscall(SYS_openat2, -1, "", nullptr, 0) < 0 && errno == ENOSYS;
    if (!filtered) return;
    for (const char* document : {"/drweb32.lst", "/alias.lst", "/bases/drwtoday.vdb", "/leak.txt",
                                 "/../secret.txt", "/bases/../../secret.txt", "/bases"})
      statuses.push_back(answer(document).status);
  });
  oldKernel.join();
  if (!filtered) GTEST_SKIP() << "no seccomp filter on this system";
  EXPECT_THAT(statuses, ElementsAre(200u, 200u, 200u, 404u, 404u, 404u, 404u));
}
#endif

TEST_F(CatalogRequestTest, OverlongPathIsNotCutToAnotherFile) {
  expectNotFound("/drweb32.lst" + std::string(300, 'x'));
  test::writeFile(catalog + "/" + std::string(200, 'a'), "long name");
  EXPECT_EQ(answer("/" + std::string(200, 'a')).status, 200u);
}

TEST_F(CatalogRequestTest, NotFoundPageRepeatsTheDocumentEscaped) {
  const CatalogResponse response = answer("/missing.vdb");
  EXPECT_EQ(response.status, 404u);
  EXPECT_EQ(response.header("Content-Type"), "text/html");
  EXPECT_EQ(response.header("Cache-Control"), "no-cache");
  EXPECT_EQ(response.header("Pragma"), "no-cache");
  const std::string head =
      "<html><head><title>Error</title></head><body><h1>NOT FOUND!</h1><br> You request was: "
      "<b>/missing.vdb</b> but no such file on Vexbase server!<br><a href=\"/index.html\">You "
      "can visit server index here...</a><br><br>";
  EXPECT_EQ(response.body.substr(0, head.size()), head);
  EXPECT_THAT(response.body, HasSubstr(build::HomePage));
  EXPECT_TRUE(response.body.ends_with("</body></html>"));

  const CatalogResponse hostile = answer("/%3Cscript%3Ealert(%22x%22)%3C/script%3E&'");
  EXPECT_THAT(hostile.body, Not(HasSubstr("<script>")));
  EXPECT_THAT(hostile.body,
              HasSubstr("<b>/&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;&#39;</b>"));
}

TEST_F(CatalogRequestTest, VersionCommand) {
  config.commandsAllowed = true;
  const CatalogResponse response = answer("/:version");
  EXPECT_EQ(response.status, 200u);
  EXPECT_EQ(response.body, build::BuildStamp);
  EXPECT_EQ(response.header("Content-Type"), "text/html");
  EXPECT_EQ(response.header("Cache-Control"), "no-cache");
  EXPECT_EQ(response.header("Pragma"), "no-cache");
  EXPECT_THAT(response.log, IsEmpty());
  EXPECT_EQ(answer("/:VERSION").body,
            "What is '\\:VERSION'?. I don't know this command. Maybe you can do it yourself?");
}

TEST_F(CatalogRequestTest, JokeCommandWithAndWithoutAnecdotes) {
  config.commandsAllowed = true;
  EXPECT_EQ(answer("/:saymejoke").body, "not configured for this thing...");
  program.anecdote = "A joke.";
  EXPECT_EQ(answer("/:saymejoke").body, "A joke.");
}

TEST_F(CatalogRequestTest, UpdateCommandWithTheRightPassword) {
  config.commandsAllowed = true;
  EXPECT_EQ(answer("/:updatenow@s3cret").body, "Accepted ok.");
  EXPECT_EQ(answer("\\:updatenow@s3cret").body, "Accepted ok.");
  EXPECT_EQ(answer("/%3Aupdatenow%40s3cret").body, "Accepted ok.");
  EXPECT_EQ(program.updates, 3);
}

TEST_F(CatalogRequestTest, UpdateCommandWithAWrongPassword) {
  config.commandsAllowed = true;
  for (const char* document : {"/:updatenow@S3CRET", "/:updatenow@s3cre", "/:updatenow@s3crett",
                               "/:updatenow@", "/:updatenow", "/:updatenows3cret"}) {
    const CatalogResponse response = answer(document);
    EXPECT_EQ(response.status, 200u) << document;
    EXPECT_EQ(response.body, "BAD PASSWORD!!!") << document;
  }
  EXPECT_EQ(program.updates, 0);
}

// Five wrong passwords within a minute close the commands to that address for a minute;
// wrong ones further apart never do.
TEST_F(CatalogRequestTest, WrongPasswordsCloseTheCommandsForAMinute) {
  config.commandsAllowed = true;
  CommandGuard::Clock::time_point now{};
  config.clock = [&now] { return now; };
  const CatalogRequest request(config, program);
  for (int i = 0; i < 4; ++i, now += std::chrono::seconds(30))
    EXPECT_EQ(request.answer("/:updatenow@wrong", "10.0.0.9").log.size(), 1u);
  EXPECT_EQ(request.answer("/:updatenow@s3cret", "10.0.0.9").body, "Accepted ok.") << "spread over two minutes";

  for (int i = 0; i < 4; ++i) request.answer("/:updatenow@wrong", "10.0.0.1");
  const CatalogResponse fifth = request.answer("/:updatenow@wrong", "10.0.0.1");
  ASSERT_EQ(fifth.log.size(), 2u);
  EXPECT_EQ(fifth.log[1].text, "Адрес 10.0.0.1 заблокирован на минуту: 5 неверных паролей за минуту.");
  now += std::chrono::seconds(59);
  for (const char* document : {"/:updatenow@s3cret", "/:version", "/:saymejoke"}) {
    const CatalogResponse blocked = request.answer(document, "10.0.0.1");
    EXPECT_EQ(blocked.body, "BAD PASSWORD!!!") << document;
    EXPECT_TRUE(blocked.log.empty()) << "a blocked address cannot fill the log";
  }
  EXPECT_EQ(request.answer("/:updatenow@s3cret", "10.0.0.2").body, "Accepted ok.");
  now += std::chrono::seconds(1);
  EXPECT_EQ(request.answer("/:updatenow@s3cret", "10.0.0.1").body, "Accepted ok.");
  EXPECT_EQ(program.updates, 3);
}

TEST_F(CatalogRequestTest, UpdateCommandWithoutAtComparesTheWholePath) {
  config.commandsAllowed = true;
  config.commandPassword = "\\:updatenow";
  EXPECT_EQ(answer("/:updatenow").body, "Accepted ok.");
  EXPECT_EQ(program.updates, 1);
}

TEST_F(CatalogRequestTest, UnknownCommandNamesThePathEscaped) {
  config.commandsAllowed = true;
  EXPECT_EQ(answer("/:reboot/now").body,
            "What is '\\:reboot\\now'?. I don't know this command. Maybe you can do it yourself?");
  EXPECT_EQ(answer("/:<b>").body,
            "What is '\\:&lt;b&gt;'?. I don't know this command. Maybe you can do it yourself?");
}

TEST_F(CatalogRequestTest, CommandsWhileDisabledAreRefused) {
  for (const char* document : {"/:version", "/:updatenow@s3cret", "\\:saymejoke"}) {
    const CatalogResponse response = answer(document);
    EXPECT_EQ(response.status, 200u) << document;
    EXPECT_EQ(response.body, Refusal) << document;
    EXPECT_EQ(response.header("Content-Type"), "text/html");
  }
  EXPECT_EQ(program.updates, 0);
}

TEST_F(CatalogRequestTest, CommandsWhileBusyAreRefused) {
  config.commandsAllowed = true;
  program.isBusy = true;
  EXPECT_EQ(answer("/:updatenow@s3cret").body, Refusal);
  EXPECT_EQ(answer("/:version").body, Refusal);
  EXPECT_EQ(program.updates, 0);
}

TEST_F(CatalogRequestTest, DetailedLogLinesForFilesAndWrongRequests) {
  config.detailedLog = true;
  CatalogResponse found = answer("/bases/drwtoday.vdb");
  // Both sides with the system's delimiter, in which the program writes the file's path.
  for (CatalogLogLine& line : found.log) line.text = test::systemPath(line.text);
  EXPECT_THAT(found.log, ElementsAre(CatalogLogLine{
                             test::systemPath("Отвечаем на запрос /bases/drwtoday.vdb: код 200, размер 10, тип "
                                              "'application/untyped-data', файл '" +
                                              catalog + "/bases/drwtoday.vdb'."),
                             kind::NoError, 1}));
  const CatalogResponse missing = answer("/nothing.vdb");
  EXPECT_THAT(missing.log, ElementsAre(CatalogLogLine{
                               "Отвечаем на неверный запрос /nothing.vdb: код 404, "
                               "размер " +
                                   std::to_string(missing.body.size()) + ", тип 'text/html'.",
                               kind::NoError, 1}));
  EXPECT_THAT(answer("/:version").log, IsEmpty()) << "the refusal is not logged";
}

TEST_F(CatalogRequestTest, NoLogLinesWithoutTheDetailedFlag) {
  EXPECT_THAT(answer("/drweb32.lst").log, IsEmpty());
  EXPECT_THAT(answer("/nothing").log, IsEmpty());
  CatalogRequest request(config, program);
  request.setDetailedLog(true);
  EXPECT_EQ(request.answer("/drweb32.lst").log.size(), 1u);
}

TEST_F(CatalogRequestTest, PasswordNeverReachesTheLog) {
  config.detailedLog = true;
  const CatalogResponse response = answer("//:updatenow@s3cret");
  ASSERT_EQ(response.log.size(), 1u);
  EXPECT_THAT(response.log[0].text, HasSubstr("//:updatenow@***:"));
  EXPECT_THAT(response.log[0].text, Not(HasSubstr("s3cret")));
  EXPECT_EQ(loggableDocument("/:UpdateNow@pw"), "/:UpdateNow@***");
  EXPECT_EQ(loggableDocument("/drweb32.lst"), "/drweb32.lst");
  // libmicrohttpd's messages quote the path as it came on the wire, escapes and all.
  EXPECT_EQ(loggableDocument("request for /:updatenow%40pw."), "request for /:updatenow%40***");
  EXPECT_EQ(loggableDocument("request for /%3Aupdatenow@pw."), "request for /%3Aupdatenow@***");
  EXPECT_EQ(loggableDocument("request for /%3a%55pdatenow%2540pw."), "request for /%3a%55pdatenow%2540pw.")
      << "a '%' escaped is no '@'";
}

TEST(CatalogRequestHelpers, ConstantTimeEquals) {
  EXPECT_TRUE(constantTimeEquals("password", "password"));
  EXPECT_TRUE(constantTimeEquals("", ""));
  EXPECT_FALSE(constantTimeEquals("passwore", "password"));
  EXPECT_FALSE(constantTimeEquals("pass", "password"));
  EXPECT_FALSE(constantTimeEquals("password1", "password"));
  EXPECT_FALSE(constantTimeEquals("", "password"));
  EXPECT_FALSE(constantTimeEquals("x", ""));
  EXPECT_FALSE(constantTimeEquals(std::string("pass\0word", 9), "pass"));
}

TEST(CatalogRequestHelpers, PercentDecoding) {
  EXPECT_EQ(decodePercent("/a%20b%2F%2e"), "/a b/.");
  EXPECT_EQ(decodePercent("%zz%4"), "%zz%4");
  EXPECT_EQ(decodePercent("a+b"), "a+b");
  EXPECT_EQ(decodePercent("%00"), std::string(1, '\0'));
}

TEST(CatalogRequestHelpers, ConfinedRelativePath) {
  EXPECT_EQ(confinedRelativePath("bases\\drwtoday.vdb"), "bases/drwtoday.vdb");
  EXPECT_EQ(confinedRelativePath("a..b/c"), "a..b/c");
  EXPECT_FALSE(confinedRelativePath(""));
  EXPECT_FALSE(confinedRelativePath(".."));
  EXPECT_FALSE(confinedRelativePath("bases/../../x"));
  EXPECT_FALSE(confinedRelativePath("/etc/passwd"));
  EXPECT_FALSE(confinedRelativePath("\\etc\\passwd"));
  EXPECT_FALSE(confinedRelativePath("C:/x"));
  EXPECT_FALSE(confinedRelativePath("bases/d:"));
  EXPECT_FALSE(confinedRelativePath(std::string("a\0b", 3)));
}

} // namespace
} // namespace vex
