#pragma once
// The list box and the drop-down list on Qt widgets. Indexes outside the list
// fail as the program's own lists do (run-time error 5).
//
// A list box holds its lines in a model of its own: the bytes of every line in
// one block, uniform rows, and text made and drawn only for the rows on screen,
// so that a list of a million lines costs its bytes and a little more.

#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>
#include <array>
#include <string_view>
#include <vector>

#include "platform/qt/qt_control.h"

namespace quellwin::qt {

class LineModel final : public QAbstractListModel {
 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  std::int32_t count() const { return static_cast<std::int32_t>(ends_.size()); }
  std::string_view line(std::int32_t row) const;
  void Append(const std::vector<std::string_view>& lines);
  void Remove(std::int32_t row);
  void Clear();

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;  // where each line ends in bytes_
};

class QtListBox final : public QtControl<ListBox, QListView> {
 public:
  QtListBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips);
  ~QtListBox() override;

  std::int32_t count() const override;
  std::string item(std::int32_t index) const override;
  void AddItem(const std::string& item) override;
  void AddItems(const std::vector<std::string_view>& items) override;
  bool ItemEquals(std::int32_t index, std::string_view text) const override;
  void RemoveItem(std::int32_t index) override;
  void Clear() override;
  std::int32_t list_index() const override;
  void SetListIndex(std::int32_t index) override;
  std::int32_t top_index() const override;
  void SetTopIndex(std::int32_t index) override;
  std::int32_t MeasureTextWidth(std::string_view text) const override;
  std::int32_t VerticalScrollBarWidth() const override;
  std::int32_t horizontal_extent() const override { return horizontal_extent_; }
  void SetHorizontalExtent(std::int32_t pixels) override;
  void SetFont(const FontSpec& font) override;

 private:
  void OnRowChanged();
  void OnClicked();
  void Change(const std::function<void()>& change);

  LineModel model_;
  // Advance widths of the 256 byte values in the list's font, measured once per
  // font: a line's width is their sum, with no text laid out.
  mutable std::array<double, 256> advances_{};
  mutable bool advances_known_ = false;
  std::int32_t horizontal_extent_ = 0;
  // Set while the program itself changes the selection: that is no user's click.
  bool changing_ = false;
  // The press that changed the row has run the click handler already.
  bool row_changed_by_press_ = false;
};

class QtComboBox final : public QtControl<ComboBox, QComboBox> {
 public:
  QtComboBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips);

  std::int32_t count() const override { return widget()->count(); }
  std::string item(std::int32_t index) const override;
  void AddItem(const std::string& item) override;
  void Clear() override { widget()->clear(); }
  std::int32_t list_index() const override { return widget()->currentIndex(); }
  void SetListIndex(std::int32_t index) override;
};

}  // namespace quellwin::qt
