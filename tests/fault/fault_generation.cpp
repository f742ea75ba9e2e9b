#include "fault_generation.h"

#include "core/lists.h"
#include "platform/headless/headless_platform.h"
#include "program/application.h"

namespace quellwin::fault {

std::vector<std::string> ExceptionEntries(std::int64_t generation) {
  std::vector<std::string> entries;
  const std::int64_t count = 40 + generation % 37;
  for (std::int64_t i = 0; i < count; ++i) {
    entries.push_back("site-" + std::to_string(generation) + "-" + std::to_string(i) + ".example");
  }
  return entries;
}

std::vector<std::string> HistoryEntries(std::int64_t generation) {
  std::vector<std::string> entries;
  const std::int64_t count = 10 + generation % 90;
  for (std::int64_t i = 0; i < count; ++i) {
    entries.push_back("http://popup.example/" + std::to_string(generation) + "/" +
                      std::to_string(i) + "?ref=" + std::string(i % 13, 'x'));
  }
  return entries;
}

std::string StateSetting(std::int64_t generation) {
  std::string value = std::to_string(generation) + ":";
  const std::int64_t length = 50 + generation % 300;
  while (static_cast<std::int64_t>(value.size()) < length) {
    value += static_cast<char>('a' + generation % 26);
  }
  return value;
}

std::string FileBytes(const std::vector<std::string>& entries) {
  std::string bytes;
  for (const auto& entry : entries) {
    bytes += entry + "\r\n";
  }
  return bytes;
}

struct Writer::Impl {
  Impl(const std::filesystem::path& folder, const std::filesystem::path& ini)
      : headless(folder, ini), app(headless.platform()) {
    app.CreateMainWindow();
  }
  HeadlessPlatform headless;
  Application app;
};

Writer::Writer(const std::filesystem::path& folder, const std::filesystem::path& ini)
    : impl_(new Impl(folder, ini)) {}

Writer::~Writer() {
  delete impl_;
}

void Writer::Save(std::int64_t generation) {
  FrmMain& form = impl_->app.MainWindow();
  form.lstException->Clear();
  for (const auto& entry : ExceptionEntries(generation)) {
    form.lstException->AddItem(entry);
  }
  form.lstHistory->Clear();
  for (const auto& entry : HistoryEntries(generation)) {
    form.lstHistory->AddItem(entry);
  }
  SaveExceptionList(impl_->app.lists());
  SaveHistoryList(impl_->app.lists());
  impl_->headless.settings().Write("Fault", "State", StateSetting(generation));
}

namespace {
template <class Make>
std::optional<std::int64_t> Which(const std::vector<std::int64_t>& candidates, Make make) {
  for (std::int64_t candidate : candidates) {
    if (make(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::int64_t> ExceptionGeneration(const std::string& bytes,
                                                const std::vector<std::int64_t>& candidates) {
  return Which(candidates, [&](std::int64_t g) { return bytes == FileBytes(ExceptionEntries(g)); });
}

std::optional<std::int64_t> HistoryGeneration(const std::string& bytes,
                                              const std::vector<std::int64_t>& candidates) {
  return Which(candidates, [&](std::int64_t g) { return bytes == FileBytes(HistoryEntries(g)); });
}

std::optional<std::int64_t> StateGeneration(const std::string& value,
                                            const std::vector<std::int64_t>& candidates) {
  return Which(candidates, [&](std::int64_t g) { return value == StateSetting(g); });
}

}  // namespace quellwin::fault
