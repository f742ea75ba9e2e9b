#include "platform/qt/qt_movie.h"

namespace quellwin::qt {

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
