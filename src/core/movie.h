#pragma once
// A movie control: the panel movie shkMain and the help movie shkHelp. The program
// never reads a value back from it; it only hears the movie's FSCommand.

#include <cstdint>
#include <functional>
#include <string>

#include "core/controls.h"

namespace quellwin {

class Movie : public Control {
 public:
  // Movie := path. The current movie is replaced by that file, which starts at its
  // first frame and plays. A missing or unreadable file shows an empty stage;
  // the caller is not told.
  virtual void SetMovie(const std::string& path) = 0;
  // Moves to a frame numbered as the control counts frames: 0 is the first frame.
  virtual void GotoFrame(std::int32_t frame) = 0;
  virtual void Play() = 0;
  // Runs the actions of the labelled frame of the timeline named by target ("/" is
  // the main timeline) without moving the playhead.
  virtual void TCallLabel(const std::string& target, const std::string& label) = 0;
  // 2 = exact fit.
  virtual void SetScaleMode(std::int32_t mode) = 0;
  virtual void SetStacking(const std::string& stacking) = 0;
  virtual void SetWMode(const std::string& mode) = 0;
  virtual void SetLoop(bool loop) = 0;
  // FSCommand(command, args): args carries the command name.
  std::function<void(const std::string& command, const std::string& args)> on_fs_command;
  // A script of the movie went over a limit of the player ("ran too long",
  // "went too deep", "filled its stack") and was stopped; the movie plays on.
  // Heard at most once per movie.
  std::function<void(const std::string& why)> on_script_stopped;
};

}  // namespace quellwin
