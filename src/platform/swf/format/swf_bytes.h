#pragma once
// Bounds-checked reading of SWF data: little-endian integers, bit fields and
// strings. Every read past the end throws SwfFormatError, so a malformed file
// can never make the reader touch memory outside its buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace quellwin::swf {

class SwfFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t position() const { return pos_; }
  std::size_t size() const { return data_.size(); }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool at_end() const { return pos_ >= data_.size(); }

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t S32() { return static_cast<std::int32_t>(U32()); }
  float F32();
  // The action record double: two 32-bit little-endian words, high word first.
  double F64Swapped();
  // 8.8 fixed point.
  double Fixed8() { return S16() / 256.0; }
  // A NUL-terminated string; a missing terminator ends the string at the end of
  // the data.
  std::string String();
  // The next n bytes as a sub-reader; the position moves past them.
  ByteReader Sub(std::size_t n);
  std::span<const std::uint8_t> Bytes(std::size_t n);
  void Skip(std::size_t n);
  void Seek(std::size_t pos);

  // Bit fields start at the next byte boundary once a byte read follows them.
  std::uint32_t UB(unsigned bits);
  std::int32_t SB(unsigned bits);
  // 16.16 fixed point stored in `bits` bits.
  double FB(unsigned bits) { return SB(bits) / 65536.0; }
  void AlignBits() { bit_count_ = 0; }

 private:
  void Need(std::size_t n) const;

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::uint8_t bit_buffer_ = 0;
  unsigned bit_count_ = 0;
};

}  // namespace quellwin::swf
