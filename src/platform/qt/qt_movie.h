#pragma once
// The movie control on our SWF player's widget: the widget plays, this adapter
// places it in twips from the screen's DPI and hands its FSCommand to the
// program through the event gate. A movie that names a palette colours the
// controls of its window with it.

#include <QPalette>
#include <optional>

#include "core/movie.h"
#include "platform/qt/qt_control.h"
#include "swf_movie_widget.h"

namespace quellwin::qt {

class QtMovie final : public QtControl<Movie, swf::SwfMovieWidget> {
 public:
  QtMovie(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips);

  void SetMovie(const std::string& path) override;
  void GotoFrame(std::int32_t frame) override { widget()->GotoFrame(frame); }
  void Play() override { widget()->Play(); }
  void TCallLabel(const std::string& target, const std::string& label) override {
    widget()->TCallLabel(target, label);
  }
  void SetScaleMode(std::int32_t mode) override { widget()->SetScaleMode(mode); }
  void SetStacking(const std::string& stacking) override { widget()->SetStacking(stacking); }
  void SetWMode(const std::string& mode) override { widget()->SetWMode(mode); }
  void SetLoop(bool loop) override { widget()->SetLoop(loop); }
};

// The palette a movie names ("palette ROLE=#rrggbb ..." on its first frame) over
// the desktop's own; nullopt when it names none.
std::optional<QPalette> MoviePalette(const swf::Player& player, const QPalette& desktop);

}  // namespace quellwin::qt
