// Probes a tester needs beside the user's actions: the ordered log of what the
// program did to its controls, a second instance started while the first runs,
// the main window minimized from outside, and the counter encoding of any text.

#include "core/encoding.h"
#include "platform/headless/sim/sim_commands.h"

namespace quellwin::sim {
namespace {

void AddEffects(CommandTable& table, SimWorld& world) {
  // effects: what the program did since the last `effects`, one line each, in order.
  auto printed = std::make_shared<std::pair<int, std::size_t>>(0, 0);
  table["effects"] = [&world, printed](const Command& c) {
    c.Expect(0, 0);
    const auto& effects = world.platform().toolkit().registry().effects();
    if (printed->first != world.run_number()) {
      *printed = {world.run_number(), 0};
    }
    world.out() << "effects: " << effects.size() - printed->second << "\n";
    for (std::size_t i = printed->second; i < effects.size(); ++i) {
      const Effect& e = effects[i];
      world.out() << "  " << e.window << "." << e.control << " " << world.Portable(Quote(e.what))
                  << "\n";
    }
    printed->second = effects.size();
  };
}

// second-start: another program starts over the same folder and settings while
// this run holds the single-instance lock; it goes as far as its main window.
void AddSecondStart(CommandTable& table, SimWorld& world) {
  table["second-start"] = [&world](const Command& c) {
    c.Expect(0, 0);
    HeadlessPlatform& first = world.platform();
    HeadlessPlatform second(world.program_folder(), world.settings_file());
    second.instance().SetOtherInstanceRunning(!first.ended());
    Application program(second.platform());
    second.MarkStarted();
    second.Deliver([&program] { program.Start(); });
    second.Deliver([&program] { program.CreateMainWindow(); });
    world.out() << "second instance: "
                << (second.ended() ? "ended with " + std::to_string(second.exit_code())
                                   : std::string("running"))
                << ", " << second.messages().shown().size() << " message boxes\n";
  };
}

void AddMinimize(CommandTable& table, SimWorld& world) {
  table["minimize"] = [&world](const Command& c) {
    c.Expect(1, 1);
    HeadlessWindow* window = world.platform().toolkit().FindWindow(c.arg(0));
    if (window == nullptr) {
      throw ScriptError("no window " + c.arg(0));
    }
    window->MinimizeFromOutside();
  };
}

// encode TEXT / decode TEXT: the counter encoding of any text, the empty one too.
void AddEncoding(CommandTable& table, SimWorld& world) {
  auto run = [&world](const Command& c, bool encode) {
    c.Expect(1, 1);
    Application& app = world.app();
    std::string text = c.arg(0);
    std::string result;
    if (world.Deliver([&] {
          result = encode ? encrypt(app.trap(), world.platform().random(), text)
                          : decrypt(app.trap(), text);
        })) {
      world.out() << "= " << Quote(result) << "\n";
    }
  };
  table["encode"] = [run](const Command& c) { run(c, true); };
  table["decode"] = [run](const Command& c) { run(c, false); };
}

}  // namespace

void AddProbeCommands(CommandTable& table, SimWorld& world) {
  AddEffects(table, world);
  AddSecondStart(table, world);
  AddMinimize(table, world);
  AddEncoding(table, world);
}

}  // namespace quellwin::sim
