#include "platform/qt/qt_list_controls.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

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

int LineModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(ends_.size());
}

QVariant LineModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count()) {
    return {};
  }
  const std::string_view text = line(index.row()).substr(0, kShownCharacters);
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view LineModel::line(std::int32_t row) const {
  const auto at = static_cast<std::size_t>(row);
  const std::size_t start = at == 0 ? 0 : ends_[at - 1];
  return std::string_view(bytes_).substr(start, ends_[at] - start);
}

void LineModel::Append(const std::vector<std::string_view>& lines) {
  if (lines.empty()) {
    return;
  }
  std::size_t size = bytes_.size();
  for (const auto text : lines) {
    size += text.size();
  }
  const int first = count();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.size()) - 1);
  // Room grows by doubling: an exact reserve would copy the whole block again
  // for each line appended to a long list.
  if (size > bytes_.capacity()) {
    bytes_.reserve(std::max(size, 2 * bytes_.capacity()));
  }
  if (const std::size_t rows = ends_.size() + lines.size(); rows > ends_.capacity()) {
    ends_.reserve(std::max(rows, 2 * ends_.capacity()));
  }
  for (const auto text : lines) {
    bytes_.append(text);
    ends_.push_back(bytes_.size());
  }
  endInsertRows();
}

void LineModel::Remove(std::int32_t row) {
  const auto at = static_cast<std::size_t>(row);
  const std::size_t start = at == 0 ? 0 : ends_[at - 1];
  const std::size_t length = ends_[at] - start;
  beginRemoveRows(QModelIndex(), row, row);
  bytes_.erase(start, length);
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(at));
  for (std::size_t i = at; i < ends_.size(); ++i) {
    ends_[i] -= length;
  }
  endRemoveRows();
}

void LineModel::Clear() {
  beginResetModel();
  std::string().swap(bytes_);
  std::vector<std::size_t>().swap(ends_);
  endResetModel();
}

QtListBox::QtListBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips)
    : QtControl(gate, name, new QListView(parent), twips) {
  QListView* list = widget();
  list->setModel(&model_);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QObject::connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged,
                   [this] { OnRowChanged(); });
  QObject::connect(list, &QAbstractItemView::clicked, [this] { OnClicked(); });
  QObject::connect(list, &QAbstractItemView::doubleClicked, [this] { Raise(on_double_click); });
  list->show();
}

// The view may outlive the control until the event loop deletes it.
QtListBox::~QtListBox() {
  if (QListView* list = widget()) {
    list->setModel(nullptr);
  }
}

// The program's own changes of the list are no user's selection.
void QtListBox::Change(const std::function<void()>& change) {
  changing_ = true;
  change();
  changing_ = false;
}

std::int32_t QtListBox::count() const {
  return model_.count();
}

std::string QtListBox::item(std::int32_t index) const {
  if (index < 0 || index >= count()) {
    return {};
  }
  return std::string(model_.line(index));
}

bool QtListBox::ItemEquals(std::int32_t index, std::string_view text) const {
  return index >= 0 && index < count() && model_.line(index) == text;
}

void QtListBox::AddItem(const std::string& text) {
  Change([&] { model_.Append({text}); });
}

void QtListBox::AddItems(const std::vector<std::string_view>& items) {
  Change([&] { model_.Append(items); });
}

void QtListBox::RemoveItem(std::int32_t index) {
  if (index < 0 || index >= count()) {
    BadIndex();
  }
  Change([&] { model_.Remove(index); });
}

void QtListBox::Clear() {
  Change([&] { model_.Clear(); });
}

std::int32_t QtListBox::list_index() const {
  const QModelIndex current = widget()->currentIndex();
  return current.isValid() && widget()->selectionModel()->isSelected(current) ? current.row() : -1;
}

void QtListBox::SetListIndex(std::int32_t index) {
  if (index < -1 || index >= count()) {
    BadIndex();
  }
  Change([&] {
    QItemSelectionModel* selection = widget()->selectionModel();
    if (index < 0) {
      selection->clear();
    } else {
      selection->setCurrentIndex(model_.index(index), QItemSelectionModel::ClearAndSelect);
    }
  });
}

std::int32_t QtListBox::top_index() const {
  const QModelIndex top = widget()->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void QtListBox::SetTopIndex(std::int32_t index) {
  if (index >= 0 && index < count()) {
    widget()->scrollTo(model_.index(index), QAbstractItemView::PositionAtTop);
  }
}

std::int32_t QtListBox::MeasureTextWidth(std::string_view text) const {
  if (!advances_known_) {
    const QFontMetricsF metrics(widget()->font());
    for (std::size_t byte = 0; byte < advances_.size(); ++byte) {
      advances_[byte] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(byte)));
    }
    advances_known_ = true;
  }
  double width = 0;
  for (const char c : text) {
    width += advances_[static_cast<unsigned char>(c)];
  }
  return static_cast<std::int32_t>(std::lround(width));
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
  advances_known_ = false;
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
