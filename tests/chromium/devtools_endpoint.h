#pragma once
// Where the browser's DevTools endpoint is: the DevToolsActivePort file of a
// profile, or the conventional port. Only loopback addresses are ever used.

#include <QString>
#include <QUrl>
#include <optional>

namespace quellwin::chromium {

inline constexpr int kConventionalDebuggingPort = 9222;

// True for ws:// URLs whose host is a loopback address (127.0.0.0/8, ::1, localhost).
bool IsLoopbackEndpoint(const QUrl& url);
// The browser-level WebSocket address from a DevToolsActivePort file (port on
// the first line, path on the second).
std::optional<QUrl> ReadDevToolsActivePort(const QString& file_path);
// The webSocketDebuggerUrl of a /json/version answer, when it is a loopback address.
std::optional<QUrl> ParseVersionAnswer(const QByteArray& body);
// The profile folder that the quellwin-browser launcher gives Chromium.
QString LauncherProfileFolder();

}  // namespace quellwin::chromium
