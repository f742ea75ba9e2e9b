/*
 * Runs a movie player inside a Qt widget: Qt's events become player calls, and a timer advances
 * the movie. Calls that change the player end in AfterChange, which starts or stops the timer,
 * sets the cursor and asks for a repaint. Painting places the stage with StageRect, and ToStage
 * inverts the same rectangle for the pointer, so the two must stay in step. Tab is taken out of
 * the normal key path and compared with the player's focus to decide when it leaves the movie. A
 * second timer frees the renderer's caches once the picture rests.
 */
#include "swf_movie_widget.h"

#include <malloc.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quellwin::swf {
namespace {

constexpr double kDefaultFrameRate = 12;
// A stage point far from any normal content, used when the pointer is nowhere on the stage.
constexpr QPointF kOutside{-100000, -100000};
constexpr int kTab = 9;
constexpr int kShift = 16;
// How long a still movie keeps what makes its next frame fast.
constexpr int kStillMs = 1000;

// The code a movie's scripts see for a key (Key.getCode), 0 for one it does not know.
int MovieKeyCode(const QKeyEvent& event) {
  const int key = event.key();
  // Qt's values for these keys equal the ASCII capitals and digits (Key_A is 65), so they pass
  // unchanged.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return key;
  }
  switch (key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the movie sees the same code for both.
    case Qt::Key_Backtab:
      return kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return kShift;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      return 0;
  }
}

// Pairs the key's code with the character it typed: an unshifted A gives 65 and 97. Punctuation
// has code 0 but still carries its character, so callers must test both fields.
KeyPress MovieKey(const QKeyEvent& event) {
  KeyPress key{MovieKeyCode(event), 0};
  const QString text = event.text();
  // Half a surrogate pair is no character by itself, so such text leaves the character at 0.
  if (!text.isEmpty() && !text.at(0).isSurrogate()) {
    key.ch = text.at(0).unicode();
  }
  // Set by hand, since the event's text need not hold a tab, for instance with Shift down.
  if (key.code == kTab) {
    key.ch = '\t';
  }
  return key;
}

}  // namespace

SwfMovieWidget::SwfMovieWidget(std::string name, QWidget* parent)
    : QWidget(parent), name_(std::move(name)) {
  // Without tracking, Qt reports moves only while a button is held, and hovering would not reach
  // the movie.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt then does not clear the background first, so paintEvent has to cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { OnTick(); });
  still_.setSingleShot(true);
  still_.setInterval(kStillMs);
  QObject::connect(&still_, &QTimer::timeout, this, [this] {
    renderer_.ReleaseCaches();
    ::malloc_trim(0);  // the heap would otherwise keep their pages
  });
  player_.callbacks.on_fs_command = [this](const std::string& command, const std::string& args) {
    // Tested at each call, so the handler may be set or replaced after construction.
    if (on_fs_command) {
      on_fs_command(command, args);
    }
  };
  player_.callbacks.on_script_abandoned = [this](const std::string& why) {
    if (on_script_stopped) {
      on_script_stopped(why);
    }
  };
}

quellwin::Rect SwfMovieWidget::geometry() const {
  const QRect& r = QWidget::geometry();
  return {r.x() * kTwipsPerPixel, r.y() * kTwipsPerPixel, r.width() * kTwipsPerPixel,
          r.height() * kTwipsPerPixel};
}

void SwfMovieWidget::SetGeometry(const quellwin::Rect& twips) {
  // Qt places widgets on whole pixels, so a remainder in twips is lost and geometry() need not
  // return exactly what was set.
  setGeometry(twips.left / kTwipsPerPixel, twips.top / kTwipsPerPixel, twips.width / kTwipsPerPixel,
              twips.height / kTwipsPerPixel);
}

void SwfMovieWidget::SetMovie(const std::string& path) {
  // AfterChange leaves a running timer alone; stopping it here lets the new movie start at its own
  // frame rate.
  timer_.stop();
  player_.LoadFile(path);  // a file that cannot be read leaves an empty stage
  // The widget keeps the loop setting and hands it over again after each load.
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
  // The player knows nothing of the scale mode; a repaint is enough, and ToStage picks it up at
  // the next pointer event.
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
  // A stage without a size would divide by zero below.
  if (scale_mode_ == 2 || w <= 0 || h <= 0) {
    return all;
  }
  // A 200 x 100 stage in a 400 x 300 widget gets scale min(2, 3) = 2, so it covers 400 x 200 from
  // (0, 50). In mode 3 it stays 200 x 100 at (100, 100). A mode other than 2 or 3 is treated as 0.
  double scale = scale_mode_ == 3 ? 1 : std::min(width() / w, height() / h);
  QSizeF size(w * scale, h * scale);
  return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QPointF SwfMovieWidget::ToStage(QPointF p) const {
  QRectF stage = StageRect();
  if (stage.width() <= 0 || stage.height() <= 0) {
    return kOutside;
  }
  // With the 400 x 200 stage at (0, 50), widget point (100, 100) becomes stage point (50, 25).
  // Points in the bars beside the stage map outside it and are not clamped.
  return {(p.x() - stage.left()) * player_.stage_width() / stage.width(),
          (p.y() - stage.top()) * player_.stage_height() / stage.height()};
}

void SwfMovieWidget::AfterChange() {
  // A running timer is not started again: that would restart its interval, and steady mouse
  // movement could hold back the next tick.
  if (player_.NeedsTick() && !timer_.isActive()) {
    double rate = player_.frame_rate() > 0.01 ? player_.frame_rate() : kDefaultFrameRate;
    // The clamp keeps the interval between 8 and 1000 ms; 12 frames a second gives 83 ms.
    timer_.start(static_cast<int>(std::lround(1000.0 / std::clamp(rate, 1.0, 120.0))));
  } else if (!player_.NeedsTick()) {
    timer_.stop();
  }
  setCursor(player_.pointer_over_button() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void SwfMovieWidget::OnTick() {
  player_.Tick();
  // Stops the timer if this tick left the player with nothing more to run.
  AfterChange();
}

void SwfMovieWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRectF stage = StageRect();
  // Where the stage does not fill the widget exactly, the bars must be painted here because Qt has
  // not cleared them.
  if (stage != QRectF(rect())) {
    painter.fillRect(rect(), Qt::white);
  }
  renderer_.Render(player_, painter, stage);
  // With no tick due, the frame is released at once and the one-second countdown to freeing the
  // caches starts afresh with each paint. While the movie runs the countdown is stopped, so the
  // caches survive between frames.
  if (!timer_.isActive()) {
    renderer_.ReleaseFrame();
    still_.start();
  } else {
    still_.stop();
  }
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

// Qt takes Tab for its own focus chain before keyPressEvent; the movie has its own.
bool SwfMovieWidget::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Tab with Ctrl or Alt is left to Qt's usual handling.
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const bool backwards =
          key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      // False means the movie is done with Tab, so the focus goes on to the window's neighbouring
      // widget.
      if (!TabInMovie(backwards)) {
        focusNextPrevChild(!backwards);
        if (hasFocus()) {
          TabInMovie(backwards);  // nothing else takes the focus: round the movie again
        }
      }
      // Consumed in either case; passing it on would let Qt move the focus a second time.
      return true;
    }
  }
  return QWidget::event(event);
}

// Sends the player a full Tab press and release, wrapped in Shift when going backwards, then
// compares the focus before and after. The pointers serve as identities and are not dereferenced.
bool SwfMovieWidget::TabInMovie(bool backwards) {
  const void* before = player_.focus();
  if (backwards) {
    player_.KeyDown({kShift, 0});
  }
  player_.KeyDown({kTab, '\t'});
  player_.KeyUp({kTab, '\t'});
  if (backwards) {
    player_.KeyUp({kShift, 0});
  }
  const void* after = player_.focus();
  AfterChange();
  if (after == nullptr) {
    return false;  // nothing in the movie takes the focus
  }
  // The first stop after entering is remembered, with its direction, as the mark for a full round.
  if (before == nullptr || tab_entry_ == nullptr) {
    tab_entry_ = after;
    tab_entry_backwards_ = backwards;
    return true;
  }
  // Entering A, B, C forwards marks A. Tab from C lands on A again, so the round is complete;
  // Shift+Tab from A starts at the mark, so it leaves backwards. With a single button the next Tab
  // leaves at once.
  const bool round = backwards == tab_entry_backwards_ ? after == tab_entry_ : before == tab_entry_;
  if (round) {
    // The player has already moved its focus on, so it is dropped, and the mark is cleared for the
    // next entry.
    player_.WindowFocusLost();
    tab_entry_ = nullptr;
    AfterChange();
    return false;
  }
  return true;
}

void SwfMovieWidget::keyPressEvent(QKeyEvent* event) {
  const KeyPress key = MovieKey(*event);
  // With neither code nor character there is nothing to tell the movie, so Qt's default handling
  // applies.
  if (key.code == 0 && key.ch == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  player_.KeyDown(key);
  // Characters below 32, such as a tab, go as key presses alone; a space arrives both as a key and
  // as text.
  if (key.ch >= 32 && key.code != 13) {
    player_.TextInput(key.ch);
  }
  AfterChange();
  if (key.code == 27) {
    event->ignore();  // the window hears Escape too
  }
}

void SwfMovieWidget::keyReleaseEvent(QKeyEvent* event) {
  const KeyPress key = MovieKey(*event);
  if (key.code == 0 && key.ch == 0) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  player_.KeyUp(key);
  AfterChange();
}

// Focus that comes by Tab lands on the movie's first button (or its last, by
// Shift+Tab), as the Tab that brought it would have done inside the movie.
void SwfMovieWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Cleared first, so that the Tab below marks a new entry point. Focus gained by a click or by
  // SetFocus sends no Tab.
  tab_entry_ = nullptr;
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
    TabInMovie(event->reason() == Qt::BacktabFocusReason);
  }
}

void SwfMovieWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  tab_entry_ = nullptr;
  player_.WindowFocusLost();
  AfterChange();
}

void SwfMovieWidget::leaveEvent(QEvent*) {
  // Moves the pointer far off the stage, so that nothing stays hovered after it has left the
  // widget.
  player_.PointerMove(kOutside.x(), kOutside.y());
  AfterChange();
}

}  // namespace quellwin::swf
