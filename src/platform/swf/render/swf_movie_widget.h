#pragma once
// The movie control as a Qt widget: plays a SWF file with our player, ticks at
// the movie's frame rate only while something plays, and turns mouse events
// into the player's pointer events. Geometry is in twips as for every control.
// Keys go to the player: Tab and Shift+Tab move through the movie's tab order
// and leave the movie for the window's next control after its last button;
// Enter and Space press the focused button; Escape also goes on to the window.

#include <QTimer>
#include <QWidget>
#include <string>

#include "core/movie.h"
#include "swf_player.h"
#include "swf_renderer.h"

namespace quellwin::swf {

class SwfMovieWidget : public QWidget, public quellwin::Movie {
 public:
  explicit SwfMovieWidget(std::string name, QWidget* parent = nullptr);

  // Control
  const std::string& name() const override { return name_; }
  quellwin::Rect geometry() const override;
  void SetGeometry(const quellwin::Rect& twips) override;
  bool visible() const override { return isVisible(); }
  void SetVisible(bool visible) override { setVisible(visible); }
  void SetFocus() override { setFocus(); }

  // Movie
  void SetMovie(const std::string& path) override;
  void GotoFrame(std::int32_t frame) override;
  void Play() override;
  void TCallLabel(const std::string& target, const std::string& label) override;
  void SetScaleMode(std::int32_t mode) override;
  void SetStacking(const std::string& stacking) override { stacking_ = stacking; }
  void SetWMode(const std::string& mode) override { wmode_ = mode; }
  void SetLoop(bool loop) override;

  Player& player() { return player_; }
  bool ticking() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRectF StageRect() const;
  QPointF ToStage(QPointF widget_point) const;
  void AfterChange();
  void OnTick();
  // One Tab through the movie; false when it leaves the movie's tab order.
  bool TabInMovie(bool backwards);

  std::string name_;
  std::string stacking_;
  std::string wmode_;
  std::int32_t scale_mode_ = 2;
  bool loop_ = true;
  // Where the focus came into the movie by Tab, and which way: coming back to
  // it in that direction, or stepping back past it, leaves the movie.
  const void* tab_entry_ = nullptr;
  bool tab_entry_backwards_ = false;
  Player player_;
  Renderer renderer_;
  QTimer timer_;
  // Runs once the movie has stood still for a while after a paint.
  QTimer still_;
};

}  // namespace quellwin::swf
