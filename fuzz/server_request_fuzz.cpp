// The built-in server's answers to request paths as libmicrohttpd hands them over, each line
// of the input one request of the same client, once while the program is idle and once while
// it is busy. Whatever the path: a file served lies inside the catalog once the kernel has
// resolved it, links included; a page holds no markup of the client's; an update starts only
// with the password; and the password of an update command reaches no log, neither the
// answer's nor a library message that quotes the path as it came.
#include "fuzz_support.h"

#include "distribution/catalog_request.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace vex;

namespace fs = std::filesystem;

namespace {

const std::string Password = "s3cret-Pa55";
const std::string Client = "192.0.2.7";
// Enough requests for the wrong passwords that block a client, and a few after.
constexpr int MostRequests = 8;

void put(std::string_view name, std::string_view text) {
  fuzz::scratchFile(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A catalog with files, a folder, and links that lead out of it to a file that must never be
// served.
struct Catalog {
  std::string folder; // as the server is given it
  std::string real;   // links resolved, with a trailing "/"
  std::shared_ptr<MimeTableSlot> types = std::make_shared<MimeTableSlot>();
};

const Catalog& catalog() {
  static const Catalog made = [] {
    const std::string root = fuzz::scratchFolder();
    fs::create_directories(root + "/catalog/bases");
    put("catalog/index.html", "<html>index</html>");
    put("catalog/drweb32.lst", "[Files]\n");
    put("catalog/bases/drwtoday.vdb", "virus base");
    put("secret.txt", Password);
    fs::create_symlink(root + "/secret.txt", root + "/catalog/leak.txt");
    fs::create_symlink("../../secret.txt", root + "/catalog/bases/up.vdb");
    fs::create_symlink("drweb32.lst", root + "/catalog/alias.lst");
    fs::create_directory_symlink(root, root + "/catalog/root");
    Catalog c{root + "/catalog", fs::canonical(root + "/catalog").string() + "/"};
    c.types->set(std::make_shared<MimeTable>(MimeTable::build(root + "/no-system-types")));
    return c;
  }();
  return made;
}

CatalogConfig config() {
  CatalogConfig c;
  c.catalogFolder = catalog().folder;
  c.commandsAllowed = true;
  c.commandPassword = Password;
  c.mimeTable = catalog().types;
  c.detailedLog = true;
  // The guard's clock stands still, so an input is answered alike however long a run takes.
  c.clock = [] { return CommandGuard::Clock::time_point(std::chrono::hours(1)); };
  return c;
}

class Program : public ServerProgram {
public:
  explicit Program(bool busy) : m_busy(busy) {}
  bool busy() const override { return m_busy; }
  void remoteUpdate() override { ++updates; }
  std::optional<std::string> randomAnecdote() const override {
    return "Заходит как-то сервер в бар...";
  }
  void log(const std::string&, LogKind, LogLevel) override {}

  int updates = 0;

private:
  bool m_busy;
};

std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

std::string escapedAll(std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    escaped += {'%', Hex[byte >> 4], Hex[byte & 15]};
  }
  return escaped;
}

std::size_t markupOf(std::string_view page) {
  return static_cast<std::size_t>(std::count(page.begin(), page.end(), '<'));
}

std::string realPathOf(int fd) {
  char target[4096];
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// The path as libmicrohttpd hands it over: a C string, without the query.
std::string_view wirePath(std::string_view line) {
  return line.substr(0, line.find_first_of(std::string_view("?\0", 2)));
}

// An update command that carries the password once, after its "@", however escaped.
bool carriesPassword(std::string_view wire) {
  const std::string decoded = decodePercent(wire);
  const std::size_t command = lowerAscii(decoded).find(":updatenow");
  const std::size_t password = decoded.find("@" + Password);
  return command != std::string::npos && password != std::string::npos && password > command &&
         decoded.find(Password) == decoded.rfind(Password);
}

void checkPath(std::string_view wire) {
  const std::string decoded = decodePercent(wire);
  FUZZ_CHECK(decoded.size() <= wire.size());
  FUZZ_CHECK(wire.find('%') != std::string_view::npos || decoded == wire);
  FUZZ_CHECK(decodePercent(escapedAll(decoded)) == decoded);
  const std::string_view below = std::string_view(decoded).substr(decoded.starts_with('/') ? 1 : 0);
  if (const std::optional<std::string> relative = confinedRelativePath(below)) {
    FUZZ_CHECK(!relative->empty() && !relative->starts_with('/'));
    FUZZ_CHECK(relative->find('\0') == std::string::npos &&
               relative->find('\\') == std::string::npos);
    const fs::path normal = fs::path(*relative).lexically_normal();
    FUZZ_CHECK(normal.is_relative() && (normal.empty() || *normal.begin() != ".."));
  }
}

void checkAnswer(const CatalogResponse& response, std::size_t notFoundMarkup) {
  FUZZ_CHECK(response.status == 200 || response.status == 404);
  if (response.file.isOpen()) {
    FUZZ_CHECK(response.status == 200 && response.body.empty());
    FUZZ_CHECK(realPathOf(response.file.fd()).starts_with(catalog().real));
    return;
  }
  // The path shows on a page only as text.
  FUZZ_CHECK(markupOf(response.body) == (response.status == 404 ? notFoundMarkup : 0));
}

void checkLogs(std::string_view wire, const CatalogResponse& response) {
  if (!carriesPassword(wire)) return;
  for (const CatalogLogLine& line : response.log)
    FUZZ_CHECK(line.text.find(Password) == std::string::npos);
  // libmicrohttpd's messages name the path as it came on the wire.
  const std::string message =
      loggableDocument("Failed to send data in request for " + std::string(wire) + ".");
  FUZZ_CHECK(decodePercent(message).find(Password) == std::string::npos);
}

void checkUpdate(std::string_view wire, const CatalogResponse& response) {
  FUZZ_CHECK(response.body == "Accepted ok.");
  std::string path = decodePercent(wire);
  std::replace(path.begin(), path.end(), '/', '\\');
  FUZZ_CHECK(path.starts_with("\\:updatenow") && path.ends_with("@" + Password));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::asText(data, size);
  for (const bool busy : {false, true}) {
    Program program(busy);
    const CatalogRequest request(config(), program);
    const std::size_t notFoundMarkup = markupOf(request.answer("/no-such-file", "192.0.2.99").body);
    std::string_view rest = input;
    for (int i = 0; i < MostRequests && !rest.empty(); ++i) {
      const std::size_t end = std::min(rest.find('\n'), rest.size());
      const std::string_view wire = wirePath(rest.substr(0, end));
      rest.remove_prefix(std::min(end + 1, rest.size()));
      checkPath(wire);
      const int updates = program.updates;
      const CatalogResponse response = request.answer(wire, Client);
      checkAnswer(response, notFoundMarkup);
      checkLogs(wire, response);
      if (program.updates != updates) checkUpdate(wire, response);
      FUZZ_CHECK(program.updates - updates <= (busy ? 0 : 1));
    }
  }
  return 0;
}
