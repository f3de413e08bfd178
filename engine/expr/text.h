// The fixed-size text the evaluator works on: the working text, operands
// and results. It never allocates and never overflows: a text that does
// not fit is refused.
//
// Every character carries its origin: 0 for a character of the expression
// itself, else the number of the value it belongs to (an inserted number
// or a result). Only the recording of a compiled form reads origins; the
// evaluation keeps them as it moves characters about.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/expr/eval_internal.h"

namespace vorn::expr {

using Origin = uint8_t;

class Text {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  Text() { buf_[0] = 0; }
  Text(const Text& other) { copy_from(other); }
  Text& operator=(const Text& other) {
    if (this != &other) copy_from(other);
    return *this;
  }

  // false (and the text unchanged) when n characters do not fit.
  bool assign(const char* s, size_t n, Origin origin = 0) {
    if (n >= buf_.size()) return false;
    std::memmove(buf_.data(), s, n);
    std::memset(origins_.data(), origin, n);
    len_ = n;
    buf_[len_] = 0;
    return true;
  }
  bool assign(const char* s) { return assign(s, std::strlen(s)); }
  // n characters of another text from `start`, with their origins.
  bool assign_span(const Text& from, size_t start, size_t n) {
    if (n >= buf_.size() || start + n > from.len_) return false;
    std::memmove(buf_.data(), from.buf_.data() + start, n);
    std::memmove(origins_.data(), from.origins_.data() + start, n);
    len_ = n;
    buf_[len_] = 0;
    return true;
  }

  size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* c_str() const { return buf_.data(); }
  // The text from position i (the empty text past the end).
  const char* from(size_t i) const { return buf_.data() + (i < len_ ? i : len_); }
  // The character at i, or 0 past the end.
  char operator[](size_t i) const { return i < len_ ? buf_[i] : '\0'; }
  Origin origin(size_t i) const { return i < len_ ? origins_[i] : 0; }
  // Changes a character; it keeps its origin.
  void set(size_t i, char c) {
    if (i < len_) buf_[i] = c;
  }
  void set_origins(Origin origin) { std::memset(origins_.data(), origin, len_); }
  void set_origins(size_t start, size_t n, Origin origin) {
    if (start + n <= len_) std::memset(origins_.data() + start, origin, n);
  }

  // Replaces [start, end) by n characters of s; false when it does not fit.
  bool replace(size_t start, size_t end, const char* s, size_t n, Origin origin = 0) {
    if (start > end || end > len_) return false;
    const size_t new_len = len_ - (end - start) + n;
    if (new_len >= buf_.size()) return false;
    std::memmove(buf_.data() + start + n, buf_.data() + end, len_ - end + 1);
    std::memmove(origins_.data() + start + n, origins_.data() + end, len_ - end);
    std::memcpy(buf_.data() + start, s, n);
    std::memset(origins_.data() + start, origin, n);
    len_ = new_len;
    return true;
  }
  bool push_back(char c, Origin origin = 0) {
    if (len_ + 1 >= buf_.size()) return false;
    origins_[len_] = origin;
    buf_[len_++] = c;
    buf_[len_] = 0;
    return true;
  }
  // The character at i of another text, with its origin.
  bool push_from(const Text& from, size_t i) { return push_back(from[i], from.origin(i)); }
  void clear() {
    len_ = 0;
    buf_[0] = 0;
  }

 private:
  void copy_from(const Text& other) {
    len_ = other.len_;
    std::memcpy(buf_.data(), other.buf_.data(), len_ + 1);
    std::memcpy(origins_.data(), other.origins_.data(), len_);
  }

  std::array<char, kTextCapacity> buf_;
  std::array<Origin, kTextCapacity> origins_;
  size_t len_ = 0;
};

}  // namespace vorn::expr
