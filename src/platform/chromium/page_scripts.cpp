#include "platform/chromium/page_scripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quellwin::chromium {

QString WatchScript() {
  return QStringLiteral(R"JS((() => {
  if (window !== window.top) return;
  const report = globalThis["%1"];
  if (typeof report !== "function" || globalThis.__quellwinWatching) return;
  globalThis.__quellwinWatching = true;
  let lastMove = -1e9;
  // Where the viewport lies on the screen, so that the desktop's probe tells the
  // page from the toolbar and tab strip of the one window they share. A mouse
  // event gives its corner exactly; else the window's bounds, the bars on top.
  let lastPlace = "";
  const place = (e) => {
    let x = 0, y = 0;
    if (e) {
      x = e.screenX - e.clientX;
      y = e.screenY - e.clientY;
    } else {
      const side = Math.max(0, (outerWidth - innerWidth) / 2);
      x = screenX + side;
      y = screenY + outerHeight - innerHeight - side;
    }
    const text = "viewport " + JSON.stringify([Math.round(x), Math.round(y), innerWidth,
      innerHeight, screenX, screenY, outerWidth, outerHeight,
      document.visibilityState === "visible"]);
    if (text !== lastPlace) {
      lastPlace = text;
      report(text);
    }
  };
  addEventListener("mousedown", (e) => { if (e.isTrusted) { report("down"); place(e); } }, true);
  addEventListener("mousemove", (e) => {
    if (!e.isTrusted) return;
    const now = performance.now();
    if (now - lastMove < 50) return;
    lastMove = now;
    report("move");
    place(e);
  }, true);
  // F1 opens Quellwin's help, which the desktop-wide key poll sees; the
  // browser's own help tab would only cover it.
  addEventListener("keydown", (e) => { if (e.isTrusted && e.key === "F1") e.preventDefault(); }, true);
  for (const name of ["load", "resize", "focus"]) addEventListener(name, () => place(), true);
  document.addEventListener("visibilitychange", () => place(), true);
  place();
  document.addEventListener("fullscreenchange", () => report("fullscreen"), true);
  let state = null;
  globalThis.__quellwinStatus = (text) => {
    const root = document.documentElement;
    if (!root) return false;
    if (!state) {
      const host = document.createElement("div");
      host.style.cssText = "all:initial !important;position:fixed !important;left:0 !important;" +
        "bottom:0 !important;z-index:2147483647 !important;pointer-events:none !important;" +
        "display:block !important;";
      const shadow = host.attachShadow({ mode: "closed" });
      const bubble = document.createElement("div");
      bubble.style.cssText = "font:12px sans-serif;color:#202124;background:#f1f3f4;" +
        "border:1px solid #dadce0;border-left:0;border-bottom:0;border-radius:0 4px 0 0;" +
        "padding:2px 8px;max-width:60vw;white-space:nowrap;overflow:hidden;" +
        "text-overflow:ellipsis;pointer-events:none;user-select:none;";
      shadow.appendChild(bubble);
      state = { host, bubble, timer: 0 };
    }
    state.bubble.textContent = text;
    root.appendChild(state.host);
    clearTimeout(state.timer);
    state.timer = setTimeout(() => state.host.remove(), 4000);
    return true;
  };
})())JS")
      .arg(QLatin1String(kBindingName));
}

QString StatusTextExpression(const QString& text) {
  const auto quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QStringLiteral("globalThis.__quellwinStatus && __quellwinStatus(%1[0])")
      .arg(QString::fromUtf8(quoted));
}

QString DocumentInfoExpression() {
  return QStringLiteral(
      "[String(document.domain), String(document.contentType),"
      " !!(window.menubar && menubar.visible), !!(window.toolbar && toolbar.visible),"
      " !!(window.statusbar && statusbar.visible)]");
}

QString DisarmHeldPopupExpression() {
  return QStringLiteral(R"JS((() => {
  for (const name of ["eval", "Function", "setTimeout", "setInterval"]) {
    try { Object.defineProperty(window, name, { value: undefined, writable: false, configurable: false }); } catch (e) {}
  }
  try { Object.defineProperty(Object.getPrototypeOf(function () {}), "constructor", { value: undefined }); } catch (e) {}
})())JS");
}

}  // namespace quellwin::chromium
