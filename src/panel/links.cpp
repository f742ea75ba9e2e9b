#include "panel/links.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "core/encoding.h"
#include "core/error_trap.h"

namespace quellwin {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (auto& c : lower) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower;
}

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The scheme of an address ("http" of "http://x"), or nullopt when it has none.
// "host:8080/path" is a bare host with a port, not a scheme "host".
std::optional<std::string> SchemeOf(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) {
    return std::nullopt;
  }
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = url[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
  }
  std::size_t end = colon + 1;
  while (end < url.size() && IsDigit(url[end])) {
    ++end;
  }
  const bool port_follows = end > colon + 1 && (end == url.size() || url[end] == '/' ||
                                                url[end] == '?' || url[end] == '#');
  if (port_follows && colon > 1) {
    return std::nullopt;
  }
  return url.substr(0, colon);
}

// Text that names a file or could be read as a program option is never a bare domain.
bool LooksLikeLocalPathOrOption(const std::string& url) {
  if (url.empty()) {
    return false;
  }
  const char first = url.front();
  return first == '-' || first == '/' || first == '\\' || first == '.' || first == '~';
}

}  // namespace

std::string WebAddressFor(const std::string& url) {
  if (LooksLikeLocalPathOrOption(url)) {
    return {};
  }
  const auto scheme = SchemeOf(url);
  if (!scheme) {
    return "http://" + url;
  }
  const auto lower = Lower(*scheme);
  if (lower == "http" || lower == "https") {
    return url;
  }
  return {};
}

std::int32_t HyperJump(Application& app, const std::string& url) {
  const auto address = WebAddressFor(url);
  if (address.empty()) {
    app.MainWindow().lblStatus->SetText(kNotWebAddressText);
    return kAddressRefused;
  }
  return app.platform().shell.Open(address) ? kShellOpened : kShellFailed;
}

std::string MailAddressFor(const std::string& recipient, const std::string& subject,
                           const std::string& body) {
  std::string address = recipient;
  if (Lower(std::string_view(address).substr(0, 7)) != "mailto:") {
    address = "mailto:" + address;
  }
  if (!subject.empty()) {
    address += "?subject=" + subject;
  }
  if (!body.empty()) {
    address += subject.empty() ? "?" : "&";
    address += "body=" + body;
  }
  return address;
}

void OpenEmail(Application& app, const std::string& recipient, const std::string& subject,
               const std::string& body) {
  auto& platform = app.platform();
  Trapped(platform.messages, platform.program, " mAPI OpenEmail Error.",
          [&] { platform.shell.Open(MailAddressFor(recipient, subject, body)); });
}

void cmdDownloadTheme(Application& app) {
  HyperJump(app, std::string(kSiteAddress) + kThemePagePath);
}

void cmdSupport(Application& app) {
  OpenEmail(app, kSupportMail, "Technical Support", "Dear Tandrel:");
}

void cmdGallery(Application& app) {
  auto& state = app.state();
  std::string text = std::string(kGalleryIdentifier) + "|" + std::to_string(state.gHistoricalCount);
  state.gEncodedCount = encrypt(app.platform(), text);
  HyperJump(app, std::string(kSiteAddress) + kGalleryPath + state.gEncodedCount);
}

}  // namespace quellwin
