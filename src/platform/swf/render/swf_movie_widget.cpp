#include "swf_movie_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quellwin::swf {
namespace {

constexpr double kDefaultFrameRate = 12;
constexpr QPointF kOutside{-100000, -100000};

}  // namespace

SwfMovieWidget::SwfMovieWidget(std::string name, QWidget* parent)
    : QWidget(parent), name_(std::move(name)) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { OnTick(); });
  player_.callbacks.on_fs_command = [this](const std::string& command, const std::string& args) {
    if (on_fs_command) {
      on_fs_command(command, args);
    }
  };
}

quellwin::Rect SwfMovieWidget::geometry() const {
  const QRect& r = QWidget::geometry();
  return {r.x() * kTwipsPerPixel, r.y() * kTwipsPerPixel, r.width() * kTwipsPerPixel,
          r.height() * kTwipsPerPixel};
}

void SwfMovieWidget::SetGeometry(const quellwin::Rect& twips) {
  setGeometry(twips.left / kTwipsPerPixel, twips.top / kTwipsPerPixel, twips.width / kTwipsPerPixel,
              twips.height / kTwipsPerPixel);
}

void SwfMovieWidget::SetMovie(const std::string& path) {
  timer_.stop();
  player_.LoadFile(path);  // a file that cannot be read leaves an empty stage
  player_.SetLoop(loop_);
  AfterChange();
}

void SwfMovieWidget::GotoFrame(std::int32_t frame) {
  player_.GotoFrame(frame);
  AfterChange();
}

void SwfMovieWidget::Play() {
  player_.Play();
  AfterChange();
}

void SwfMovieWidget::TCallLabel(const std::string& target, const std::string& label) {
  player_.TCallLabel(target, label);
  AfterChange();
}

void SwfMovieWidget::SetScaleMode(std::int32_t mode) {
  scale_mode_ = mode;
  update();
}

void SwfMovieWidget::SetLoop(bool loop) {
  loop_ = loop;
  player_.SetLoop(loop);
  AfterChange();
}

// Scale mode 2 (exact fit) stretches the stage over the widget; 0 shows it all
// keeping its proportions; 3 keeps its size, centred.
QRectF SwfMovieWidget::StageRect() const {
  QRectF all(0, 0, width(), height());
  double w = player_.stage_width(), h = player_.stage_height();
  if (scale_mode_ == 2 || w <= 0 || h <= 0) {
    return all;
  }
  double scale = scale_mode_ == 3 ? 1 : std::min(width() / w, height() / h);
  QSizeF size(w * scale, h * scale);
  return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QPointF SwfMovieWidget::ToStage(QPointF p) const {
  QRectF stage = StageRect();
  if (stage.width() <= 0 || stage.height() <= 0) {
    return kOutside;
  }
  return {(p.x() - stage.left()) * player_.stage_width() / stage.width(),
          (p.y() - stage.top()) * player_.stage_height() / stage.height()};
}

void SwfMovieWidget::AfterChange() {
  if (player_.NeedsTick() && !timer_.isActive()) {
    double rate = player_.frame_rate() > 0.01 ? player_.frame_rate() : kDefaultFrameRate;
    timer_.start(static_cast<int>(std::lround(1000.0 / std::clamp(rate, 1.0, 120.0))));
  } else if (!player_.NeedsTick()) {
    timer_.stop();
  }
  setCursor(player_.pointer_over_button() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void SwfMovieWidget::OnTick() {
  player_.Tick();
  AfterChange();
}

void SwfMovieWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRectF stage = StageRect();
  if (stage != QRectF(rect())) {
    painter.fillRect(rect(), Qt::white);
  }
  renderer_.Render(player_, painter, stage);
}

void SwfMovieWidget::mouseMoveEvent(QMouseEvent* event) {
  QPointF p = ToStage(event->position());
  player_.PointerMove(p.x(), p.y());
  AfterChange();
}

void SwfMovieWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  QPointF p = ToStage(event->position());
  player_.PointerDown(p.x(), p.y());
  AfterChange();
}

void SwfMovieWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  QPointF p = ToStage(event->position());
  player_.PointerUp(p.x(), p.y());
  AfterChange();
}

void SwfMovieWidget::leaveEvent(QEvent*) {
  player_.PointerMove(kOutside.x(), kOutside.y());
  AfterChange();
}

}  // namespace quellwin::swf
