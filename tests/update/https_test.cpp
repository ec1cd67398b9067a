// HTTPS against nginx on loopback with certificates of an authority the test makes: a
// private mirror's authority given as a file is trusted, and every refused certificate is
// said in words that name the server.
#include "http_client_fixture.h"

#include "platform/native_path.h"
#include "update/curl_error_text.h"

#include "support/posix_only.h"
#include "support/run_tool.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace vex {
namespace {

using ::testing::HasSubstr;

// An authority and two server certificates signed by it: one for 127.0.0.1, one for
// another name only.
class TestAuthority {
public:
  explicit TestAuthority(const std::string& folder) : m_folder(folder) {
    run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Vexbase Test CA",
         "-keyout", key("ca"), "-out", caFile()});
    sign("right", "subjectAltName=IP:127.0.0.1,DNS:localhost");
    sign("wrong", "subjectAltName=DNS:other.example");
  }
  std::string caFile() const { return m_folder + "/ca.crt"; }
  std::string certificate(const std::string& name) const { return m_folder + "/" + name + ".crt"; }
  std::string key(const std::string& name) const { return m_folder + "/" + name + ".key"; }

private:
  void sign(const std::string& name, const std::string& names) {
    test::writeFile(m_folder + "/" + name + ".ext", names + "\n");
    run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name, "-keyout", key(name), "-out",
         m_folder + "/" + name + ".csr"});
    run({"openssl", "x509", "-req", "-in", m_folder + "/" + name + ".csr", "-CA", caFile(), "-CAkey", key("ca"),
         "-CAcreateserial", "-days", "2", "-extfile", m_folder + "/" + name + ".ext", "-out", certificate(name)});
  }
  static void run(const std::vector<std::string>& command) {
    const test::ToolOutput out = test::runTool(command);
    if (out.exitCode != 0) throw std::runtime_error("openssl failed: " + out.text);
  }
  std::string m_folder;
};

// nginx serving a folder over TLS with one of the authority's certificates.
test::LoopbackPeer startTlsMirror(const std::string& folder, const std::string& www, const TestAuthority& authority,
                                  const std::string& certificate) {
  const std::string files = test::peerPath(folder);
  return test::LoopbackPeer([=, &authority](int port) {
    const std::string conf = folder + "/nginx-" + certificate + ".conf";
    test::writeFile(conf, "worker_processes 1; daemon off; error_log " + files + "/nginx-error.log; pid " + files +
                              "/nginx-" + certificate + ".pid;\nevents { worker_connections 64; }\nhttp { access_log off; "
                              "server { listen 127.0.0.1:" + std::to_string(port) + " ssl; ssl_certificate " +
                              test::peerPath(authority.certificate(certificate)) + "; ssl_certificate_key " +
                              test::peerPath(authority.key(certificate)) + "; root " + test::peerPath(www) + "; } }\n");
    return std::vector<std::string>{"/usr/sbin/nginx", "-e", files + "/nginx-error.log", "-c", conf};
  });
}

std::string httpsUrl(const test::LoopbackPeer& peer, const std::string& path) {
  return "https://127.0.0.1:" + std::to_string(peer.port()) + path;
}

class HttpsTest : public HttpClientFixture {
protected:
  HttpsTest() {
    // nginx's workers, another user, read the files.
    using std::filesystem::perms;
    std::filesystem::permissions(platform::nativePath(dir.path()), perms::owner_all | perms::group_read |
                                                                     perms::group_exec | perms::others_read |
                                                                     perms::others_exec);
    std::filesystem::create_directories(www);
    test::writeFile(www + "/drweb32.lst", "[DrWebUpdateList]\r\n[DrWebUpdateListEnd]\r\n");
  }
  std::string www = dir / "www";
  TestAuthority authority{dir.path()};
};

TEST_F(HttpsTest, CertificatesAreCheckedAgainstTheGivenAuthority) {
  SKIP_UNDER_WINE(test::NoPrivateAuthorities);
  const auto right = startTlsMirror(dir.path(), www, authority, "right");
  const auto wrong = startTlsMirror(dir.path(), www, authority, "wrong");
  struct Case {
    const char* name;
    const test::LoopbackPeer& mirror;
    std::string caFile;
    std::string refusal; // empty: the file arrives
  };
  const Case cases[] = {
      {"private authority given", right, authority.caFile(), ""},
      {"the system's authorities only", right, "",
       "Сертификат сервера 127.0.0.1 не принят: сертификат выдан неизвестным удостоверяющим центром"},
      {"a name the certificate does not hold", wrong, authority.caFile(),
       "Сертификат сервера 127.0.0.1 не принят: адрес сервера не указан в его сертификате"},
      {"the authority's file missing", right, dir / "missing.crt",
       "не удалось прочитать сертификаты удостоверяющих центров из файла '" + dir / "missing.crt" + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.caFile = c.caFile;
    if (c.refusal.empty()) {
      EXPECT_EQ(fetch(httpsUrl(c.mirror, "/drweb32.lst")), static_cast<std::int64_t>(test::readFile(www + "/drweb32.lst").size()));
      EXPECT_EQ(test::readFile(target), test::readFile(www + "/drweb32.lst"));
    } else {
      EXPECT_THAT(fetchError(httpsUrl(c.mirror, "/drweb32.lst")).what(), HasSubstr(c.refusal));
    }
  }
}

TEST(CertificateProblems, WordsForTheVerificationResults) {
  const struct {
    long result;
    const char* clientText;
    const char* words;
  } cases[] = {
      {20, "", "сертификат выдан неизвестным удостоверяющим центром"},
      {18, "", "сертификат самоподписанный и не входит в доверенные"},
      {10, "", "срок действия сертификата истек"},
      {0, "SSL: no alternative certificate subject name matches target host name '127.0.0.1'",
       "адрес сервера не указан в его сертификате"},
      {0, "schannel: SNI or certificate check failed: SEC_E_WRONG_PRINCIPAL (0x80090322)",
       "адрес сервера не указан в его сертификате"},
      {0, "schannel: SEC_E_UNTRUSTED_ROOT (0x80090325)", "сертификат выдан неизвестным удостоверяющим центром"},
      {0, "something else", "сертификат не прошел проверку"},
      {65, "", "сертификат не прошел проверку (код 65)"},
  };
  for (const auto& c : cases) EXPECT_EQ(certificateProblemText(c.result, c.clientText), c.words) << c.clientText;
}

} // namespace
} // namespace vex
