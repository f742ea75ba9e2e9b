#pragma once
// The server end of a case's socket.json: a list of steps ("Receive" the
// bytes the movie must send, "Send" bytes to it, "Disconnect",
// "WaitForDisconnect") played against the first socket the movie opens.

#include <filesystem>
#include <string>
#include <vector>

namespace quellwin::swf {
class Player;
}

namespace swftest {

class ScriptedServer {
 public:
  // Throws std::runtime_error when the file does not parse.
  explicit ScriptedServer(const std::filesystem::path& file);

  void Attach(quellwin::swf::Player& player);
  // Plays the steps that can be played now; called between frames.
  void Advance(quellwin::swf::Player& player);
  // The first way the movie strayed from the script, if it did.
  const std::string& error() const { return error_; }

 private:
  struct Step {
    enum class Kind { Receive, Send, Disconnect, WaitForDisconnect } kind;
    std::string bytes;
  };
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int socket_ = 0;
  bool connected_ = false;
  bool closed_by_movie_ = false;
  std::string received_;
  std::string error_;
};

}  // namespace swftest
