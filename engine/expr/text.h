// The fixed-size text the evaluator works on: the working text, operands
// and results. It never allocates and never overflows: a text that does
// not fit is refused.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>

#include "engine/expr/eval_internal.h"

namespace vorn::expr {

class Text {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  Text() { buf_[0] = 0; }

  // false (and the text unchanged) when n characters do not fit.
  bool assign(const char* s, size_t n) {
    if (n >= buf_.size()) return false;
    std::memmove(buf_.data(), s, n);
    len_ = n;
    buf_[len_] = 0;
    return true;
  }
  bool assign(const char* s) { return assign(s, std::strlen(s)); }

  size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* c_str() const { return buf_.data(); }
  // The text from position i (the empty text past the end).
  const char* from(size_t i) const { return buf_.data() + (i < len_ ? i : len_); }
  // The character at i, or 0 past the end.
  char operator[](size_t i) const { return i < len_ ? buf_[i] : '\0'; }
  void set(size_t i, char c) {
    if (i < len_) buf_[i] = c;
  }

  // Replaces [start, end) by n characters of s; false when it does not fit.
  bool replace(size_t start, size_t end, const char* s, size_t n) {
    if (start > end || end > len_) return false;
    const size_t new_len = len_ - (end - start) + n;
    if (new_len >= buf_.size()) return false;
    std::memmove(buf_.data() + start + n, buf_.data() + end, len_ - end + 1);
    std::memcpy(buf_.data() + start, s, n);
    len_ = new_len;
    return true;
  }
  bool push_back(char c) {
    if (len_ + 1 >= buf_.size()) return false;
    buf_[len_++] = c;
    buf_[len_] = 0;
    return true;
  }
  void clear() {
    len_ = 0;
    buf_[0] = 0;
  }

 private:
  std::array<char, kTextCapacity> buf_;
  size_t len_ = 0;
};

}  // namespace vorn::expr
