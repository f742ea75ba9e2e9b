#pragma once
// A small reader of SWF bit fields for the tests, written apart from the writer so
// that a fault in one is not mirrored in the other.

#include <cstdint>
#include <stdexcept>
#include <vector>

class BitReader {
 public:
  explicit BitReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::uint32_t Ub(int bits) {
    std::uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
      if (pos_ / 8 >= bytes_.size()) {
        throw std::out_of_range("read past the end");
      }
      const int bit = (bytes_[pos_ / 8] >> (7 - pos_ % 8)) & 1;
      v = (v << 1) | static_cast<std::uint32_t>(bit);
      ++pos_;
    }
    return v;
  }
  std::int32_t Sb(int bits) {
    if (bits == 0) {
      return 0;
    }
    const std::uint32_t raw = Ub(bits);
    const std::uint32_t sign = 1U << (bits - 1);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(raw ^ sign) -
                                     static_cast<std::int64_t>(sign));
  }
  void Align() { pos_ = (pos_ + 7) / 8 * 8; }
  std::uint32_t U8() {
    Align();
    return Ub(8);
  }
  std::uint32_t U16() {
    const std::uint32_t lo = U8();
    return lo | (U8() << 8);
  }
  std::size_t byte_pos() const { return (pos_ + 7) / 8; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};
