#include "support/order_log.h"

#include <memory>

namespace quellwin::testing {
namespace {

// The control members every layer forwards, over an inner control of type Base.
template <class Base>
class Forwarding : public Base {
 public:
  Forwarding(std::unique_ptr<Base> inner, OrderLog& log) : inner_(std::move(inner)), log_(log) {}
  const std::string& name() const override { return inner_->name(); }
  Rect geometry() const override { return inner_->geometry(); }
  void SetGeometry(const Rect& twips) override { inner_->SetGeometry(twips); }
  bool visible() const override { return inner_->visible(); }
  void SetVisible(bool visible) override { inner_->SetVisible(visible); }
  void SetFocus() override { inner_->SetFocus(); }

 protected:
  std::unique_ptr<Base> inner_;
  OrderLog& log_;
};

class LoggedLabel final : public Forwarding<Label> {
 public:
  using Forwarding::Forwarding;
  std::string text() const override { return inner_->text(); }
  void SetText(const std::string& text) override {
    log_.push_back("text " + text);
    inner_->SetText(text);
  }
  void SetFont(const FontSpec& font) override { inner_->SetFont(font); }
  FontSpec font() const override { return inner_->font(); }
};

class LoggedMovie final : public Forwarding<Movie> {
 public:
  using Forwarding::Forwarding;
  void SetMovie(const std::string& path) override {
    log_.push_back("SetMovie " + path);
    inner_->SetMovie(path);
  }
  void GotoFrame(std::int32_t frame) override {
    log_.push_back("GotoFrame " + std::to_string(frame));
    inner_->GotoFrame(frame);
  }
  void Play() override {
    log_.push_back("Play");
    inner_->Play();
  }
  void TCallLabel(const std::string& target, const std::string& label) override {
    inner_->TCallLabel(target, label);
  }
  void SetScaleMode(std::int32_t mode) override { inner_->SetScaleMode(mode); }
  void SetStacking(const std::string& stacking) override { inner_->SetStacking(stacking); }
  void SetWMode(const std::string& mode) override { inner_->SetWMode(mode); }
  void SetLoop(bool loop) override { inner_->SetLoop(loop); }
};

class LoggedWindow final : public Forwarding<Window> {
 public:
  using Forwarding::Forwarding;
  void SetVisible(bool visible) override {
    log_.push_back(visible ? "shown" : "hidden");
    inner_->SetVisible(visible);
  }
  WindowHandle handle() const override { return inner_->handle(); }
  void SetTopMost() override { inner_->SetTopMost(); }
  bool top_most() const override { return inner_->top_most(); }
  WindowState state() const override { return inner_->state(); }
  void SetState(WindowState state) override {
    log_.push_back(state == WindowState::Normal ? "normal state" : "other state");
    inner_->SetState(state);
  }
  void BeginDrag() override {
    log_.push_back("drag");
    inner_->BeginDrag();
  }
  void Close() override { inner_->Close(); }
};

}  // namespace

void LogMainWindowOrder(FrmMain& form, OrderLog& log) {
  form.lblStatus = std::make_unique<LoggedLabel>(std::move(form.lblStatus), log);
  form.shkMain = std::make_unique<LoggedMovie>(std::move(form.shkMain), log);
  form.window = std::make_unique<LoggedWindow>(std::move(form.window), log);
}

}  // namespace quellwin::testing
