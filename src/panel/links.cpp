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

std::string WebAddressFor(const std::string& text) {
  // Blanks around an address are no part of it; left in, "  http://x" would
  // read as a bare domain and become "http://  http://x".
  const auto first = text.find_first_not_of(" \t");
  const std::string url = first == std::string::npos
                              ? std::string()
                              : text.substr(first, text.find_last_not_of(" \t") - first + 1);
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

std::int32_t HyperJump(Links& links, const std::string& url) {
  const auto address = WebAddressFor(url);
  if (address.empty()) {
    links.status.SetText(kNotWebAddressText);
    return kAddressRefused;
  }
  return links.shell.Open(address) ? kShellOpened : kShellFailed;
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

void OpenEmail(Links& links, const std::string& recipient, const std::string& subject,
               const std::string& body) {
  Trapped(links.trap, " mAPI OpenEmail Error.",
          [&] { links.shell.Open(MailAddressFor(recipient, subject, body)); });
}

void cmdDownloadTheme(Links& links) {
  HyperJump(links, std::string(kSiteAddress) + kThemePagePath);
}

void cmdSupport(Links& links) {
  OpenEmail(links, kSupportMail, "Technical Support", "Dear Tandrel:");
}

void cmdGallery(Links& links) {
  auto& state = links.state;
  std::string text = std::string(kGalleryIdentifier) + "|" + std::to_string(state.gHistoricalCount);
  state.gEncodedCount = encrypt(links.trap, links.random, text);
  HyperJump(links, std::string(kSiteAddress) + kGalleryPath + state.gEncodedCount);
}

}  // namespace quellwin
