#pragma once
// The list box and the drop-down list on Qt widgets. Indexes outside the list
// fail as the program's own lists do (run-time error 5).

#include <QComboBox>
#include <QListWidget>

#include "platform/qt/qt_control.h"

namespace quellwin::qt {

class QtListBox final : public QtControl<ListBox, QListWidget> {
 public:
  QtListBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips);

  std::int32_t count() const override;
  std::string item(std::int32_t index) const override;
  void AddItem(const std::string& item) override;
  void RemoveItem(std::int32_t index) override;
  void Clear() override;
  std::int32_t list_index() const override;
  void SetListIndex(std::int32_t index) override;
  std::int32_t top_index() const override;
  void SetTopIndex(std::int32_t index) override;
  std::int32_t MeasureTextWidth(const std::string& text) const override;
  std::int32_t VerticalScrollBarWidth() const override;
  std::int32_t horizontal_extent() const override { return horizontal_extent_; }
  void SetHorizontalExtent(std::int32_t pixels) override;
  void SetFont(const FontSpec& font) override;

 private:
  void OnRowChanged();
  void OnClicked();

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
