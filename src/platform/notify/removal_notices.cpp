#include "platform/notify/removal_notices.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>
#include <QVariantMap>
#include <utility>

namespace quellwin::notify {
namespace {

const QString kService = "org.freedesktop.Notifications";
const QString kPath = "/org/freedesktop/Notifications";
const QString kInterface = "org.freedesktop.Notifications";
const QString kOpen = "open";
const QString kAllow = "allow";

// Servers may read the body as markup: an address is shown as it is, never read.
QString Escaped(const QString& text) {
  return text.toHtmlEscaped();
}

}  // namespace

QString SiteOf(const QString& opener_url) {
  return QUrl(opener_url).host();
}

NoticeText TextFor(const QString& opener_url, const QString& window_url, int count) {
  NoticeText text;
  const QString page = opener_url.isEmpty() ? QString("a page") : opener_url;
  const QString window = window_url.isEmpty() ? QString("(no address)") : window_url;
  if (count <= 1) {
    text.summary = "Quellwin removed a popup";
    text.body = page + " asked for a window: " + window;
  } else {
    text.summary = QString("Quellwin removed %1 popups").arg(count);
    text.body = page + " asked for " + QString::number(count) + " windows; the last: " + window;
  }
  const QString site = SiteOf(opener_url);
  if (!site.isEmpty()) {
    text.allow_caption = "Always allow " + site;
  }
  return text;
}

RemovalNotices::RemovalNotices(Needs needs, QDBusConnection bus, int burst_ms)
    : needs_(std::move(needs)), bus_(std::move(bus)), burst_ms_(burst_ms) {
  clock_.start();
  bus_.connect(kService, kPath, kInterface, "ActionInvoked", this,
               SLOT(OnActionInvoked(uint, QString)));
  bus_.connect(kService, kPath, kInterface, "NotificationClosed", this, SLOT(OnClosed(uint, uint)));
}

RemovalNotices::~RemovalNotices() = default;

void RemovalNotices::Removed(const QString& opener, const QString& opener_url,
                             const QString& window_url) {
  if (!needs_.enabled || !needs_.enabled()) {
    return;
  }
  const qint64 now = clock_.elapsed();
  Notice& notice = notices_[opener];
  if (notice.count > 0 && now - notice.last_ms > burst_ms_) {
    notice.count = 0;  // a new burst; the page's shown notice, if any, is replaced
  }
  ++notice.count;
  notice.last_ms = now;
  notice.opener_url = opener_url;
  notice.window_url = window_url;
  if (notice.pending) {
    notice.resend = true;  // sent with the server's id once it is known
    return;
  }
  Send(opener);
}

void RemovalNotices::Send(const QString& opener) {
  Notice& notice = notices_[opener];
  const NoticeText text = TextFor(notice.opener_url, notice.window_url, notice.count);
  if (needs_.sent) {
    needs_.sent(text);
  }
  QStringList actions{kOpen, "Open it"};
  if (!text.allow_caption.isEmpty()) {
    actions << kAllow << text.allow_caption;
  }
  QVariantMap hints;
  hints["desktop-entry"] = "quellwin";
  hints["category"] = "x-quellwin.removed";
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
  call << QString("Quellwin") << notice.id << QString("quellwin") << text.summary
       << Escaped(text.body) << actions << hints << -1;
  notice.pending = true;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, opener](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            auto found = notices_.find(opener);
            if (found == notices_.end()) {
              return;
            }
            Notice& sent = found->second;
            sent.pending = false;
            const QDBusPendingReply<uint> reply = *finished;
            if (reply.isError()) {
              notices_.erase(found);  // no service: nothing is shown, nothing is kept
              return;
            }
            sent.id = reply.value();
            if (sent.resend) {
              sent.resend = false;
              Send(opener);
            }
          });
}

RemovalNotices::Notice* RemovalNotices::FindById(uint id, QString* opener) {
  for (auto& [key, notice] : notices_) {
    if (notice.id == id && id != 0) {
      if (opener != nullptr) {
        *opener = key;
      }
      return &notice;
    }
  }
  return nullptr;
}

void RemovalNotices::OnActionInvoked(uint id, const QString& action) {
  const Notice* notice = FindById(id);
  if (notice == nullptr) {
    return;  // another program's notice
  }
  const QString window_url = notice->window_url;
  const QString site = SiteOf(notice->opener_url);
  if (action == kOpen && needs_.open && !window_url.isEmpty()) {
    needs_.open(window_url);
  } else if (action == kAllow && needs_.allow_site && !site.isEmpty()) {
    needs_.allow_site(site);
  }
}

void RemovalNotices::OnClosed(uint id, uint /*reason*/) {
  QString opener;
  if (Notice* notice = FindById(id, &opener); notice != nullptr && !notice->pending) {
    notices_.erase(opener);
  }
}

}  // namespace quellwin::notify
