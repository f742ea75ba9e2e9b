#include "platform/headless/headless_movie.h"

namespace quellwin {

void HeadlessMovie::SetMovie(const std::string& path) {
  calls_.push_back("SetMovie " + path);
  registry().Record(*this, calls_.back());
  movie_ = path;
  frame_ = 0;
  playing_ = true;
}

void HeadlessMovie::GotoFrame(std::int32_t frame) {
  calls_.push_back("GotoFrame " + std::to_string(frame));
  registry().Record(*this, calls_.back());
  frame_ = frame;
  playing_ = false;
}

void HeadlessMovie::Play() {
  calls_.push_back("Play");
  registry().Record(*this, calls_.back());
  playing_ = true;
}

void HeadlessMovie::TCallLabel(const std::string& target, const std::string& label) {
  calls_.push_back("TCallLabel " + target + " " + label);
}

void HeadlessMovie::SetScaleMode(std::int32_t mode) {
  calls_.push_back("SetScaleMode " + std::to_string(mode));
}

void HeadlessMovie::SetStacking(const std::string& stacking) {
  calls_.push_back("SetStacking " + stacking);
}

void HeadlessMovie::SetWMode(const std::string& mode) {
  calls_.push_back("SetWMode " + mode);
}

void HeadlessMovie::SetLoop(bool loop) {
  calls_.push_back(std::string("SetLoop ") + (loop ? "true" : "false"));
  loop_ = loop;
}

bool HeadlessMovie::SendFSCommand(const std::string& command, const std::string& args) {
  auto handler = on_fs_command;
  return gate_.Deliver([&] {
    if (handler) {
      handler(command, args);
    }
  });
}

}  // namespace quellwin
