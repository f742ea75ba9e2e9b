#include "platform/qt/qt_list_controls.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStyle>

#include "core/errors.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_text.h"

namespace quellwin::qt {

namespace {

[[noreturn]] void BadIndex() {
  throw RuntimeError(ErrorNumber::InvalidProcedureCall);
}

// Long lines (a hostile list file may hold a megabyte in one) are drawn as far
// as the list can show them; measuring and laying out the whole text on every
// paint would cost a core.
constexpr int kShownCharacters = 2048;

}  // namespace

QtListBox::QtListBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips)
    : QtControl(gate, name, new QListWidget(parent), twips) {
  QListWidget* list = widget();
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QObject::connect(list, &QListWidget::currentRowChanged, [this] { OnRowChanged(); });
  QObject::connect(list, &QListWidget::itemClicked, [this] { OnClicked(); });
  QObject::connect(list, &QListWidget::itemDoubleClicked, [this] { Raise(on_double_click); });
  list->show();
}

std::int32_t QtListBox::count() const {
  return widget()->count();
}

std::string QtListBox::item(std::int32_t index) const {
  const QListWidgetItem* row = widget()->item(index);
  if (row == nullptr) {
    return {};
  }
  return row->data(Qt::UserRole).toByteArray().toStdString();
}

void QtListBox::AddItem(const std::string& text) {
  auto* row = new QListWidgetItem(FromBytes(text.substr(0, kShownCharacters)));
  row->setData(Qt::UserRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  changing_ = true;
  widget()->addItem(row);
  changing_ = false;
}

void QtListBox::RemoveItem(std::int32_t index) {
  if (index < 0 || index >= count()) {
    BadIndex();
  }
  changing_ = true;
  delete widget()->takeItem(index);
  changing_ = false;
}

void QtListBox::Clear() {
  changing_ = true;
  widget()->clear();
  changing_ = false;
}

std::int32_t QtListBox::list_index() const {
  const QListWidgetItem* current = widget()->currentItem();
  return current != nullptr && current->isSelected() ? widget()->currentRow() : -1;
}

void QtListBox::SetListIndex(std::int32_t index) {
  if (index < -1 || index >= count()) {
    BadIndex();
  }
  changing_ = true;
  if (index < 0) {
    widget()->setCurrentRow(-1);
    widget()->clearSelection();
  } else {
    widget()->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  }
  changing_ = false;
}

std::int32_t QtListBox::top_index() const {
  const QModelIndex top = widget()->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void QtListBox::SetTopIndex(std::int32_t index) {
  if (QListWidgetItem* row = widget()->item(index)) {
    widget()->scrollToItem(row, QAbstractItemView::PositionAtTop);
  }
}

std::int32_t QtListBox::MeasureTextWidth(const std::string& text) const {
  const QFontMetrics metrics(widget()->font());
  return metrics.horizontalAdvance(FromBytes(text));
}

std::int32_t QtListBox::VerticalScrollBarWidth() const {
  return widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget());
}

// The list scrolls sideways as far as its longest line by itself; the extent is
// kept for the program to read back.
void QtListBox::SetHorizontalExtent(std::int32_t pixels) {
  horizontal_extent_ = pixels;
}

void QtListBox::SetFont(const FontSpec& font) {
  widget()->setFont(ToQFont(font));
}

// Focus alone makes a row current without selecting it: no click.
void QtListBox::OnRowChanged() {
  if (changing_ || list_index() < 0) {
    return;
  }
  // A press that changes the row is followed by its click: report it once.
  row_changed_by_press_ = QGuiApplication::mouseButtons() != Qt::NoButton;
  Raise(on_click);
}

// A click on the row already selected is a click too; one that changed the row
// has been reported by OnRowChanged.
void QtListBox::OnClicked() {
  if (row_changed_by_press_) {
    row_changed_by_press_ = false;
    return;
  }
  Raise(on_click);
}

QtComboBox::QtComboBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips)
    : QtControl(gate, name, new QComboBox(parent), twips) {
  widget()->setEditable(false);
  widget()->show();
}

std::string QtComboBox::item(std::int32_t index) const {
  if (index < 0 || index >= count()) {
    return {};
  }
  return ToBytes(widget()->itemText(index));
}

void QtComboBox::AddItem(const std::string& text) {
  widget()->addItem(FromBytes(text));
}

void QtComboBox::SetListIndex(std::int32_t index) {
  if (index < -1 || index >= count()) {
    BadIndex();
  }
  widget()->setCurrentIndex(index);
}

}  // namespace quellwin::qt
