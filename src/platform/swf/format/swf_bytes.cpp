#include "swf_bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quellwin::swf {

void ByteReader::Need(std::size_t n) const {
  if (n > remaining()) {
    throw SwfFormatError("data ends inside a record");
  }
}

std::uint8_t ByteReader::U8() {
  AlignBits();
  Need(1);
  return data_[pos_++];
}

std::uint16_t ByteReader::U16() {
  AlignBits();
  Need(2);
  std::uint16_t value = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return value;
}

std::uint32_t ByteReader::U32() {
  AlignBits();
  Need(4);
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | data_[pos_ + i];
  }
  pos_ += 4;
  return value;
}

float ByteReader::F32() {
  return std::bit_cast<float>(U32());
}

double ByteReader::F64Swapped() {
  std::uint64_t high = U32();
  std::uint64_t low = U32();
  return std::bit_cast<double>((high << 32) | low);
}

std::string ByteReader::String() {
  AlignBits();
  std::string text;
  while (pos_ < data_.size()) {
    char c = static_cast<char>(data_[pos_++]);
    if (c == '\0') {
      return text;
    }
    text.push_back(c);
  }
  return text;
}

ByteReader ByteReader::Sub(std::size_t n) {
  return ByteReader(Bytes(n));
}

std::span<const std::uint8_t> ByteReader::Bytes(std::size_t n) {
  AlignBits();
  Need(n);
  auto part = data_.subspan(pos_, n);
  pos_ += n;
  return part;
}

void ByteReader::Skip(std::size_t n) {
  AlignBits();
  Need(n);
  pos_ += n;
}

void ByteReader::Seek(std::size_t pos) {
  AlignBits();
  if (pos > data_.size()) {
    throw SwfFormatError("offset past the end of a record");
  }
  pos_ = pos;
}

std::uint32_t ByteReader::UB(unsigned bits) {
  if (bits > 32) {
    throw SwfFormatError("bit field wider than 32 bits");
  }
  std::uint32_t value = 0;
  while (bits > 0) {  // as many bits at a time as the current byte holds
    if (bit_count_ == 0) {
      Need(1);
      bit_buffer_ = data_[pos_++];
      bit_count_ = 8;
    }
    unsigned take = std::min<unsigned>(bits, bit_count_);
    bit_count_ -= take;
    value = (value << take) | ((bit_buffer_ >> bit_count_) & ((1u << take) - 1u));
    bits -= take;
  }
  return value;
}

std::int32_t ByteReader::SB(unsigned bits) {
  if (bits == 0) {
    return 0;
  }
  std::uint32_t value = UB(bits);
  if (bits < 32 && (value & (1u << (bits - 1))) != 0) {
    value |= ~((1u << bits) - 1u);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace quellwin::swf
