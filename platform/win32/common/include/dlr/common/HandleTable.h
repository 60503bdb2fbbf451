// A table of objects addressed by opaque handle values. A value carries the
// object's kind and a generation count, so a stale handle or one of another
// kind is refused instead of reaching the wrong object.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "dlr/common/Assert.h"

namespace dlr {

enum class HandleKind : std::uint8_t {
  Window = 1,
  DeviceContext,
  GdiObject,
  Menu,
  Icon,
  Module,
  Resource,
  RegistryKey,
  Process,
  Accelerator,
};

template <class T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : kind_(kind) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  std::uintptr_t add(std::unique_ptr<T> object) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    // A freed slot is empty until it is reused; a handle always names an
    // object, so lookups never have to tell "freed" from "null".
    DLR_ASSERT(!slot.object);
    DLR_ASSERT(object != nullptr);
    slot.object = std::move(object);
    ++live_;
    return encode(index, slot.generation);
  }

  T* get(std::uintptr_t value) const {
    const Slot* slot = find(value);
    return slot ? slot->object.get() : nullptr;
  }

  template <class H>
  T* get(H* handle) const {
    return get(reinterpret_cast<std::uintptr_t>(handle));
  }

  std::unique_ptr<T> remove(std::uintptr_t value) {
    Slot* slot = const_cast<Slot*>(find(value));
    if (!slot) return nullptr;
    std::unique_ptr<T> object = std::move(slot->object);
    slot->generation = static_cast<std::uint16_t>(slot->generation + 1);
    free_.push_back(static_cast<std::uint32_t>(slot - slots_.data()));
    --live_;
    return object;
  }

  template <class H>
  std::unique_ptr<T> remove(H* handle) {
    return remove(reinterpret_cast<std::uintptr_t>(handle));
  }

  std::size_t size() const { return live_; }

  // Calls f(handleValue, object&) for every live object, in slot order.
  template <class F>
  void forEach(F&& f) const {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].object) f(encode(i, slots_[i].generation), *slots_[i].object);
    }
  }

  static HandleKind kindOf(std::uintptr_t value) { return static_cast<HandleKind>((value >> kKindShift) & 0xff); }

 private:
  struct Slot {
    std::unique_ptr<T> object;
    std::uint16_t generation = 1;
  };

  static constexpr int kKindShift = 40;
  static constexpr int kGenerationShift = 24;

  std::uintptr_t encode(std::uint32_t index, std::uint16_t generation) const {
    return (static_cast<std::uintptr_t>(kind_) << kKindShift) |
           (static_cast<std::uintptr_t>(generation) << kGenerationShift) | (index + 1);
  }

  const Slot* find(std::uintptr_t value) const {
    if (kindOf(value) != kind_) return nullptr;
    std::uintptr_t low = value & ((std::uintptr_t{1} << kGenerationShift) - 1);
    if (low == 0 || low > slots_.size()) return nullptr;
    const Slot& slot = slots_[low - 1];
    if (!slot.object) return nullptr;
    if (((value >> kGenerationShift) & 0xffff) != slot.generation) return nullptr;
    return &slot;
  }

  HandleKind kind_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
};

}  // namespace dlr
