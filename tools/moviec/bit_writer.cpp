#include "bit_writer.h"

#include <stdexcept>

namespace swf {

int UnsignedBits(std::uint32_t value) {
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

int SignedBits(std::int32_t value) {
  if (value == 0) {
    return 0;
  }
  const std::uint32_t magnitude =
      value < 0 ? ~static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  return UnsignedBits(magnitude) + 1;
}

void BitWriter::Ub(std::uint32_t value, int bits) {
  if (bits < 0 || bits > 32 || (bits < 32 && (value >> bits) != 0)) {
    throw std::out_of_range("unsigned value " + std::to_string(value) + " does not fit in " +
                            std::to_string(bits) + " bits");
  }
  for (int i = bits - 1; i >= 0; --i) {
    if (bit_pos_ == 0) {
      bytes_.push_back(0);
    }
    if ((value >> i) & 1U) {
      bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (0x80U >> bit_pos_));
    }
    bit_pos_ = (bit_pos_ + 1) % 8;
  }
}

void BitWriter::Sb(std::int32_t value, int bits) {
  if (bits < 0 || bits > 32 || (value != 0 && SignedBits(value) > bits)) {
    throw std::out_of_range("signed value " + std::to_string(value) + " does not fit in " +
                            std::to_string(bits) + " bits");
  }
  const std::uint32_t raw = static_cast<std::uint32_t>(value);
  Ub(bits == 32 ? raw : raw & ((1U << bits) - 1U), bits);
}

void BitWriter::Align() {
  bit_pos_ = 0;
}

void BitWriter::U8(std::uint32_t value) {
  if (value > 0xFF) {
    throw std::out_of_range("UI8 value " + std::to_string(value));
  }
  Align();
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void BitWriter::U16(std::uint32_t value) {
  if (value > 0xFFFF) {
    throw std::out_of_range("UI16 value " + std::to_string(value));
  }
  U8(value & 0xFF);
  U8(value >> 8);
}

void BitWriter::U32(std::uint32_t value) {
  U16(value & 0xFFFF);
  U16(value >> 16);
}

void BitWriter::S16(std::int32_t value) {
  if (value < -32768 || value > 32767) {
    throw std::out_of_range("SI16 value " + std::to_string(value));
  }
  U16(static_cast<std::uint32_t>(value) & 0xFFFF);
}

void BitWriter::Bytes(const std::vector<std::uint8_t>& bytes) {
  Align();
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void BitWriter::String(const std::string& text) {
  if (text.find('\0') != std::string::npos) {
    throw std::invalid_argument("string with an embedded null");
  }
  Align();
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
}

const std::vector<std::uint8_t>& BitWriter::bytes() {
  Align();
  return bytes_;
}

std::size_t BitWriter::size() {
  return bytes().size();
}

}  // namespace swf
