#include "platform/qt/qt_movie.h"

#include <QApplication>
#include <QColor>
#include <QStringList>
#include <utility>

#include "swf_movie.h"

namespace quellwin::qt {

std::optional<QPalette> MoviePalette(const swf::Player& player, const QPalette& desktop) {
  const swf::SwfMovie* movie = player.movie();
  if (movie == nullptr) {
    return std::nullopt;
  }
  static const std::pair<const char*, QPalette::ColorRole> kRoles[] = {
      {"window", QPalette::Window},       {"text", QPalette::WindowText},
      {"base", QPalette::Base},           {"basetext", QPalette::Text},
      {"button", QPalette::Button},       {"buttontext", QPalette::ButtonText},
      {"highlight", QPalette::Highlight}, {"highlighttext", QPalette::HighlightedText},
  };
  for (const auto& [label, frame] : movie->timeline.labels) {
    const QString text = QString::fromStdString(label);
    if (!text.startsWith("palette ")) {
      continue;
    }
    QPalette palette = desktop;
    for (const QString& entry : text.mid(8).split(' ', Qt::SkipEmptyParts)) {
      const QString role = entry.section('=', 0, 0);
      const QColor colour = QColor::fromString(entry.section('=', 1));
      for (const auto& [name, qt_role] : kRoles) {
        if (role == QLatin1String(name) && colour.isValid()) {
          palette.setColor(QPalette::All, qt_role, colour);
          if (qt_role == QPalette::Window) {
            palette.setColor(QPalette::All, QPalette::AlternateBase, colour);
          }
        }
      }
    }
    return palette;
  }
  return std::nullopt;
}

void QtMovie::SetMovie(const std::string& path) {
  widget()->SetMovie(path);
  QWidget* window = widget()->window();
  if (auto palette = MoviePalette(widget()->player(), QApplication::palette())) {
    window->setPalette(*palette);
  } else {
    window->setPalette(QPalette());  // a theme that names none: the desktop's colours
  }
}

QtMovie::QtMovie(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips)
    : QtControl(gate, name, new swf::SwfMovieWidget(name, parent), twips) {
  // Inside an event of the program's (a GotoFrame that runs a frame's actions)
  // the command runs at once; from the pointer it is an event of its own.
  widget()->on_fs_command = [this](const std::string& command, const std::string& args) {
    Raise([this, command, args] {
      if (on_fs_command) {
        auto handler = on_fs_command;
        handler(command, args);
      }
    });
  };
  widget()->on_script_stopped = [this](const std::string& why) {
    Raise([this, why] {
      if (on_script_stopped) {
        auto handler = on_script_stopped;
        handler(why);
      }
    });
  };
  widget()->show();
}

}  // namespace quellwin::qt
