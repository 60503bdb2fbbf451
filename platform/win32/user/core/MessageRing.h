// The messages of one queue in the order they came: a ring of slots that
// doubles when full, so that taking the first message moves nothing and a
// queue that settles at a few messages allocates nothing more.
#pragma once

#include <cstddef>
#include <vector>

#include <win32/user.h>

namespace dlr::user {

class MessageRing {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // The i-th message from the oldest; i < size().
  const MSG& operator[](std::size_t i) const { return slots_[slot(i)]; }

  void push_back(const MSG& m) {
    if (count_ == slots_.size()) grow();
    slots_[slot(count_)] = m;
    ++count_;
  }

  // Removes the i-th message (i < size()); the others keep their order.
  // The shorter side of the ring moves up.
  void erase(std::size_t i) {
    if (i < count_ / 2) {
      for (std::size_t k = i; k > 0; --k) slots_[slot(k)] = slots_[slot(k - 1)];
      head_ = slot(1);
    } else {
      for (std::size_t k = i + 1; k < count_; ++k) slots_[slot(k - 1)] = slots_[slot(k)];
    }
    --count_;
    if (count_ == 0) head_ = 0;
  }

  void clear() {
    head_ = 0;
    count_ = 0;
  }

 private:
  // The size is a power of two: the index wraps with a mask.
  std::size_t slot(std::size_t i) const { return (head_ + i) & (slots_.size() - 1); }

  void grow() {
    std::vector<MSG> bigger(slots_.empty() ? kFirstSize : slots_.size() * 2);
    for (std::size_t k = 0; k < count_; ++k) bigger[k] = slots_[slot(k)];
    slots_.swap(bigger);
    head_ = 0;
  }

  static constexpr std::size_t kFirstSize = 16;
  std::vector<MSG> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace dlr::user
