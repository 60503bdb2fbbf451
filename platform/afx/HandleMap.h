// Which framework object stands for a system handle. Permanent objects
// belong to the program and are only looked up here; temporary ones are
// made on demand for handles without an object and deleted when the message
// loop that was running when they were made goes idle. Lasting ones stand
// for handles that never die (stock objects): made on demand once, they
// live as long as the map, so a handle asked for at every message makes
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dlr::afx {

template <class Handle, class Object>
class HandleMap {
 public:
  // Makes an object drop its handle without releasing it.
  using Forget = void (*)(Object&);

  explicit HandleMap(Forget forget) : forget_(forget) {}
  HandleMap(const HandleMap&) = delete;
  HandleMap& operator=(const HandleMap&) = delete;
  ~HandleMap() { forgetAll(); }

  Object* permanent(Handle h) const {
    // Every message asks for its window's object, often several times: the
    // last answers (none included) are kept by the handle's low bits.
    Recent& recent = recent_[recentSlot(h)];
    if (recent.valid && recent.handle == h) return recent.object;
    auto it = permanent_.find(h);
    Object* object = it != permanent_.end() ? it->second : nullptr;
    recent = Recent{h, object, true};
    return object;
  }

  Object* temporary(Handle h) const {
    auto it = temporary_.find(h);
    return it != temporary_.end() ? it->second.object.get() : nullptr;
  }

  // False when the handle already belongs to another object.
  bool setPermanent(Handle h, Object* object) {
    auto [it, inserted] = permanent_.emplace(h, object);
    if (inserted) forgetRecent(h);
    return inserted || it->second == object;
  }

  void removePermanent(Handle h, const Object* object) {
    auto it = permanent_.find(h);
    if (it != permanent_.end() && it->second == object) {
      permanent_.erase(it);
      forgetRecent(h);
    }
  }

  // The permanent object, else the temporary one, made by make() (which
  // gives a std::unique_ptr to an object already holding h) if there is none
  // yet. A temporary one lives at least as long as the loop at `depth`.
  template <class Make>
  Object* fromHandle(Handle h, int depth, Make&& make) {
    if (Object* object = permanent(h)) return object;
    auto it = temporary_.find(h);
    if (it != temporary_.end()) {
      if (depth < it->second.depth) it->second.depth = depth;
      return it->second.object.get();
    }
    std::unique_ptr<Object> object = make();
    if (!object) return nullptr;
    Object* raw = object.get();
    if (spareNodes_.empty()) {
      temporary_.emplace(h, Temporary{std::move(object), depth});
    } else {
      // The map's entry of a temporary deleted before, filled again.
      typename TemporaryMap::node_type node = std::move(spareNodes_.back());
      spareNodes_.pop_back();
      node.key() = h;
      node.mapped() = Temporary{std::move(object), depth};
      temporary_.insert(std::move(node));
    }
    return raw;
  }

  // Deletes the temporary objects made deeper than `depth`.
  // Checked here so that the idle pass with nothing made costs no call.
  void deleteTemporaries(int depth) {
    if (!retired_.empty() || !temporary_.empty()) deleteMade(depth);
  }

  // The lasting object of a handle, or null.
  Object* lasting(Handle h) const {
    for (const Lasting& l : lasting_) {
      if (l.handle == h) return l.object.get();
    }
    return nullptr;
  }

  // Keeps `object` (which holds h) as the lasting object of h, which has
  // none yet.
  Object* addLasting(Handle h, std::unique_ptr<Object> object) {
    Object* raw = object.get();
    lasting_.push_back(Lasting{h, std::move(object)});
    return raw;
  }

  // A lasting object that no longer holds its handle (the program detached
  // it) stands for it no more: it lives on as a temporary made at `depth`
  // would, and the next ask makes another.
  void retireLasting(Handle h, int depth) {
    for (auto it = lasting_.begin(); it != lasting_.end(); ++it) {
      if (it->handle != h) continue;
      retired_.push_back(Temporary{std::move(it->object), depth});
      lasting_.erase(it);
      return;
    }
  }

  std::size_t temporaryCount() const { return temporary_.size(); }
  std::size_t lastingCount() const { return lasting_.size(); }
  std::size_t permanentCount() const { return permanent_.size(); }

  // Every object lets go of its handle; the temporary ones are deleted.
  void forgetAll() {
    auto permanent = std::move(permanent_);
    permanent_.clear();
    recent_ = {};
    for (auto& [h, object] : permanent) forget_(*object);
    deleteTemporaries(-1);
    std::vector<Lasting> lasting = std::move(lasting_);
    lasting_.clear();
    for (Lasting& l : lasting) forget_(*l.object);
  }

 private:
  void deleteMade(int depth) {
    if (!retired_.empty()) deleteRetired(depth);
    if (temporary_.empty()) return;
    // The list of the last call is used again: the loop does this at
    // every idle moment. A nested call (from a destructor) gets its own.
    std::vector<std::unique_ptr<Object>> doomed = std::move(spare_);
    for (auto it = temporary_.begin(); it != temporary_.end();) {
      if (it->second.depth > depth) {
        forget_(*it->second.object);
        doomed.push_back(std::move(it->second.object));
        auto node = temporary_.extract(it++);
        // A few entries are kept for the temporaries of the next message.
        if (spareNodes_.size() < kSpareNodes) spareNodes_.push_back(std::move(node));
      } else {
        ++it;
      }
    }
    // Deleted only now: a destructor may look into the map.
    doomed.clear();
    if (spare_.capacity() < doomed.capacity()) spare_ = std::move(doomed);
  }

  struct Temporary {
    std::unique_ptr<Object> object;
    int depth;
  };

  struct Lasting {
    Handle handle{};
    std::unique_ptr<Object> object;
  };

  void deleteRetired(int depth) {
    std::vector<std::unique_ptr<Object>> doomed;
    std::erase_if(retired_, [&](Temporary& t) {
      if (t.depth <= depth) return false;
      forget_(*t.object);
      doomed.push_back(std::move(t.object));
      return true;
    });
  }

  struct Recent {
    Handle handle{};
    Object* object = nullptr;
    bool valid = false;
  };

  static std::size_t recentSlot(Handle h) {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(h)) % kRecent;
  }
  void forgetRecent(Handle h) { recent_[recentSlot(h)] = Recent{}; }

  static constexpr std::size_t kRecent = 8;
  static constexpr std::size_t kSpareNodes = 16;
  using TemporaryMap = std::unordered_map<Handle, Temporary>;

  Forget forget_;
  std::unordered_map<Handle, Object*> permanent_;
  TemporaryMap temporary_;
  std::vector<std::unique_ptr<Object>> spare_;  // empty; kept for its capacity
  std::vector<typename TemporaryMap::node_type> spareNodes_;
  // Few: the stock objects a program selects.
  std::vector<Lasting> lasting_;
  std::vector<Temporary> retired_;
  mutable std::array<Recent, kRecent> recent_{};
};

}  // namespace dlr::afx
