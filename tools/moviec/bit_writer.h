#pragma once
// Byte and bit output in the SWF layout: bytes little-endian, bit fields packed from
// the most significant bit of each byte. A value that does not fit its field throws,
// so a file is never written with a silently truncated number.

#include <cstdint>
#include <string>
#include <vector>

namespace swf {

// Bits an unsigned field needs for value (0 needs 0 bits).
int UnsignedBits(std::uint32_t value);
// Bits a signed field needs for value, sign included (0 needs 0 bits).
int SignedBits(std::int32_t value);

class BitWriter {
 public:
  void Ub(std::uint32_t value, int bits);
  void Sb(std::int32_t value, int bits);
  // Fixed-point bit field (16.16 as a signed integer).
  void Fb(std::int32_t value, int bits) { Sb(value, bits); }
  // Pads the current byte with zero bits; byte-sized writes do this first.
  void Align();

  void U8(std::uint32_t value);
  void U16(std::uint32_t value);
  void U32(std::uint32_t value);
  void S16(std::int32_t value);
  void Bytes(const std::vector<std::uint8_t>& bytes);
  // A null-terminated string.
  void String(const std::string& text);

  // The bytes written so far, with a partial last byte padded.
  const std::vector<std::uint8_t>& bytes();
  std::size_t size();

 private:
  std::vector<std::uint8_t> bytes_;
  int bit_pos_ = 0;  // bits used in the last byte, 0 when aligned
};

}  // namespace swf
