#pragma once
// Scripts the layer runs inside pages. The watching script lives in an isolated
// world of our own, so page scripts can neither see its binding nor tamper with
// what it reads or writes.

#include <QString>

namespace quellwin::chromium {

inline constexpr const char* kWorldName = "quellwin";
inline constexpr const char* kBindingName = "__quellwinReport";

// Reports trusted mouse presses and (thinned) moves of the top document, and
// full-screen changes; defines the status bubble function.
QString WatchScript();
// Shows text in the status bubble (runs in the isolated world).
QString StatusTextExpression(const QString& text);
// The document's domain, content type and the three bar flags.
QString DocumentInfoExpression();
// Run in a held popup before it is closed: the opener can no longer run code in it.
QString DisarmHeldPopupExpression();

}  // namespace quellwin::chromium
