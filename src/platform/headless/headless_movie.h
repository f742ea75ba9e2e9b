#pragma once
// A movie control that records every call made to it and lets a test send the
// FSCommand notification as the movie would.

#include <string>
#include <vector>

#include "core/movie.h"
#include "platform/headless/headless_controls.h"
#include "program/event_gate.h"

namespace quellwin {

class HeadlessMovie final : public ControlImpl<Movie> {
 public:
  HeadlessMovie(HeadlessRegistry& registry, EventGate& gate, const std::string& window,
                const std::string& name, const Rect& twips)
      : ControlImpl(registry, NodeKind::Movie, window, "", name, twips), gate_(gate) {}

  void SetMovie(const std::string& path) override;
  void GotoFrame(std::int32_t frame) override;
  void Play() override;
  void TCallLabel(const std::string& target, const std::string& label) override;
  void SetScaleMode(std::int32_t mode) override;
  void SetStacking(const std::string& stacking) override;
  void SetWMode(const std::string& mode) override;
  void SetLoop(bool loop) override;

  // Every call in order, e.g. "SetMovie /p/main.swf", "GotoFrame 70", "Play",
  // "TCallLabel / exception", "SetScaleMode 2", "SetLoop false".
  const std::vector<std::string>& calls() const { return calls_; }
  const std::string& movie() const { return movie_; }
  // The frame as GotoFrame counts (0 = first); -1 before any GotoFrame.
  std::int32_t frame() const { return frame_; }
  bool playing() const { return playing_; }
  bool loop() const { return loop_; }

  // The movie raises FSCommand(command, args); returns false when not delivered.
  bool SendFSCommand(const std::string& command, const std::string& args);

 private:
  EventGate& gate_;
  std::vector<std::string> calls_;
  std::string movie_;
  std::int32_t frame_ = -1;
  bool playing_ = false;
  bool loop_ = true;
};

}  // namespace quellwin
