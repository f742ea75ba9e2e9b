#pragma once
// Opening web addresses and mail in the user's default programs.

#include <cstdint>
#include <string>

#include "core/controls.h"
#include "core/error_trap.h"
#include "core/services.h"
#include "core/state.h"

namespace quellwin {

// The maker's site (no trailing "/") and support mailbox: fixed values of the program.
inline constexpr const char* kSiteAddress = "http://www.tandrel.example";
inline constexpr const char* kSupportMail = "support@tandrel.example";
inline constexpr const char* kThemePagePath = "/quellwin_themes.asp";
inline constexpr const char* kGalleryPath = "/gallery_submission.asp?submission=";
// Heads the gallery submission text "identifier|count".
inline constexpr const char* kGalleryIdentifier = "Quellwin";
// The status line when HyperJump refuses an address that is not a web address.
inline constexpr const char* kNotWebAddressText =
    "Only web addresses (http, https) are opened; this address was not opened.";

// What opening addresses and mail needs: the shell, the status line that says
// when an address is refused, and for the gallery the count and its encoding.
struct Links {
  Shell& shell;
  Label& status;
  Trap trap;
  RandomSource& random;
  SharedState& state;
};

// The shell's result codes as HyperJump reports them (above 32 means success).
inline constexpr std::int32_t kShellOpened = 33;
inline constexpr std::int32_t kShellFailed = 0;
// HyperJump's result for an address it would not hand to the shell.
inline constexpr std::int32_t kAddressRefused = -1;

// Hands a web address to the shell and returns the shell's result code. An address
// that is not a web address is not opened: the status line says so and the result
// is kAddressRefused, so that a caller does not cover that text with its own.
std::int32_t HyperJump(Links& links, const std::string& url);
void OpenEmail(Links& links, const std::string& recipient, const std::string& subject,
               const std::string& body);

// The address HyperJump would hand on: "http://" put in front of an address without
// a scheme, blanks around it dropped; empty when it is not an http or https address.
std::string WebAddressFor(const std::string& url);
// The mailto address OpenEmail hands on.
std::string MailAddressFor(const std::string& recipient, const std::string& subject,
                           const std::string& body);

// The panel actions built on them.
void cmdDownloadTheme(Links& links);
void cmdSupport(Links& links);
void cmdGallery(Links& links);

}  // namespace quellwin
