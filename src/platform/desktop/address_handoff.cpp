#include "platform/desktop/address_handoff.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "platform/qt/private_folder.h"

namespace quellwin::desktop {
namespace {

constexpr int kWaitMs = 3000;

bool IsTakenScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return ((scheme == "http" || scheme == "https") && !url.host().isEmpty()) || scheme == "file";
}

bool PeerIsUs(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

bool PeerIsUs(const QLocalSocket& socket) {
  return PeerIsUs(static_cast<int>(socket.socketDescriptor()));
}

}  // namespace

std::optional<QString> AcceptedAddress(const QString& given, QString* why) {
  const QString text = given.trimmed();
  QUrl url(text, QUrl::StrictMode);
  if (url.isValid() && url.scheme().isEmpty() && !text.isEmpty()) {
    // A path (absolute, or of an existing file) is a file address; a bare host
    // name a web one.
    const QFileInfo file(text);
    url = text.startsWith('/') || file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath())
                                                : QUrl("http://" + text, QUrl::StrictMode);
  }
  if (url.isValid() && IsTakenScheme(url)) {
    return url.toString(QUrl::FullyEncoded);
  }
  if (why != nullptr) {
    *why = "only valid http, https and file addresses are opened: " + given;
  }
  return std::nullopt;
}

QString HandoffSocketPath() {
  const QString folder = qt::PrivateRuntimeFolder();
  if (folder.isEmpty()) {
    return {};
  }
  return folder + "/quellwin-" + QString::number(::getuid()) + ".socket";
}

bool HandOver(const QStringList& addresses, const QString& socket_path) {
  // A plain socket: this runs before the application object exists, and with
  // no instance listening it costs one refused connect.
  const QByteArray path = QFile::encodeName(socket_path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  const auto done = [fd](bool result) {
    ::close(fd);
    return result;
  };
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return done(false);
  }
  // Addresses the user visits go to no one but the user's own instance.
  if (!PeerIsUs(fd)) {
    return done(false);
  }
  QByteArray message;
  for (const QString& given : addresses) {
    message += given.toUtf8() + '\n';
  }
  message += '\n';
  const auto wait_for = [fd](short events) {
    pollfd poll_fd{fd, events, 0};
    int ready = 0;
    do {
      ready = ::poll(&poll_fd, 1, kWaitMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
  };
  for (qsizetype sent = 0; sent < message.size();) {
    if (!wait_for(POLLOUT)) {
      return done(false);
    }
    const auto n = ::send(fd, message.constData() + sent,
                          static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return done(false);
    }
    sent += n > 0 ? n : 0;
  }
  QByteArray answer;
  while (!answer.contains('\n') && answer.size() < 64) {
    if (!wait_for(POLLIN)) {
      return done(false);
    }
    char buffer[64];
    const auto n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      return done(false);
    }
    answer.append(buffer, n > 0 ? n : 0);
  }
  return done(answer.left(answer.indexOf('\n')).trimmed() == "ok");
}

AddressServer::AddressServer(std::function<void(const QStringList&)> on_addresses,
                             QString socket_path, int silent_ms)
    : on_addresses_(std::move(on_addresses)),
      socket_path_(std::move(socket_path)),
      silent_ms_(silent_ms) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &AddressServer::Accept);
}

bool AddressServer::Listen(QString* why) {
  if (socket_path_.isEmpty()) {
    if (why != nullptr) {
      qt::PrivateRuntimeFolder(why);
    }
    return false;
  }
  // A socket file left by an instance that crashed answers nobody: take it over.
  if (QFileInfo::exists(socket_path_)) {
    QLocalSocket probe;
    probe.connectToServer(socket_path_);
    if (probe.waitForConnected(200)) {
      if (why != nullptr) {
        *why = "another instance listens on " + socket_path_;
      }
      return false;
    }
    QLocalServer::removeServer(socket_path_);
  }
  if (!server_.listen(socket_path_)) {
    if (why != nullptr) {
      *why = server_.errorString();
    }
    return false;
  }
  return true;
}

void AddressServer::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsUs(*socket)) {
      socket->abort();
      continue;
    }
    // A client that connects and says nothing would hold its descriptor for ever.
    QTimer::singleShot(silent_ms_, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      *buffer += socket->readAll();
      if (buffer->size() > 1 << 20) {
        socket->abort();  // no address list is that long
        return;
      }
      if (!buffer->endsWith("\n\n") && *buffer != "\n") {
        return;
      }
      QStringList addresses;
      for (const QByteArray& line : buffer->split('\n')) {
        if (auto address = AcceptedAddress(QString::fromUtf8(line))) {
          addresses << *address;
        }
      }
      buffer->clear();
      socket->write("ok\n");
      socket->flush();
      on_addresses_(addresses);
    });
  }
}

}  // namespace quellwin::desktop
