#include "platform/headless/headless_platform.h"

namespace quellwin {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path program_folder)
    : HeadlessPlatform(std::move(program_folder), std::make_unique<MemorySettingsStore>()) {}

HeadlessPlatform::HeadlessPlatform(std::filesystem::path program_folder,
                                   const std::filesystem::path& ini_file)
    : HeadlessPlatform(std::move(program_folder), std::make_unique<IniSettingsStore>(ini_file)) {}

HeadlessPlatform::HeadlessPlatform(std::filesystem::path program_folder,
                                   std::unique_ptr<ListableSettingsStore> settings)
    : settings_(std::move(settings)),
      platform_{toolkit_,  *settings_,       messages_,
                sound_,    shell_,           instance_,
                dates_,    random_,          busy_,
                folders_,  program_,         desktop_,
                browsers_, BrowserMarkers{}, std::move(program_folder)} {
  toolkit_.gate().after_event = [this] {
    if (started_ && toolkit_.OpenWindows().empty()) {
      toolkit_.gate().MarkEnded(0);
    }
  };
}

HeadlessPlatform::~HeadlessPlatform() = default;

bool HeadlessPlatform::Deliver(const std::function<void()>& event) {
  return toolkit_.gate().Deliver(event);
}

}  // namespace quellwin
