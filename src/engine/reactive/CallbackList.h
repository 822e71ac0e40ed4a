#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/reactive/Subscription.h"

namespace engine {

// An ordered list of callbacks that tolerates re-entrancy: a callback may add or remove callbacks (itself
// included) while the list is being invoked. Removed callbacks are not called again; callbacks added
// during an invocation are first called by the next one. Single-threaded.
template <typename... Args>
class CallbackList {
  public:
    using Callback = std::function<void(Args...)>;

    CallbackList() : _state(std::make_shared<State>()) {}
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    [[nodiscard]] Subscription Add(Callback callback) {
        const uint64_t id = _state->NextId++;
        _state->Entries.push_back(std::make_unique<Entry>(Entry{id, std::move(callback), true}));
        std::weak_ptr<State> weak = _state;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) {
                state->Remove(id);
            }
        });
    }

    void Invoke(Args... args) {
        std::shared_ptr<State> keep = _state;  // a callback may destroy the owner of this list
        keep->Depth++;
        const size_t count = keep->Entries.size();
        for (size_t i = 0; i < count; ++i) {
            Entry* entry = keep->Entries[i].get();
            if (entry->IsAlive) {
                entry->Fn(args...);
            }
        }
        keep->Depth--;
        keep->CompactIfIdle();
    }

    size_t Count() const {
        size_t n = 0;
        for (const auto& e : _state->Entries) {
            n += e->IsAlive ? 1 : 0;
        }
        return n;
    }
    [[nodiscard]] bool Empty() const { return Count() == 0; }
    void Clear() {
        for (auto& e : _state->Entries) {
            e->IsAlive = false;
        }
        _state->HasDead = true;
        _state->CompactIfIdle();
    }

  private:
    struct Entry {
        uint64_t Id;
        Callback Fn;
        bool IsAlive;
    };
    struct State {
        std::vector<std::unique_ptr<Entry>> Entries;
        uint64_t NextId = 1;
        int Depth = 0;
        bool HasDead = false;

        void Remove(uint64_t id) {
            for (auto& e : Entries) {
                if (e->Id == id && e->IsAlive) {
                    e->IsAlive = false;
                    HasDead = true;
                    break;
                }
            }
            CompactIfIdle();
        }
        void CompactIfIdle() {
            if (Depth > 0 || !HasDead) {
                return;
            }
            std::erase_if(Entries, [](const std::unique_ptr<Entry>& e) { return !e->IsAlive; });
            HasDead = false;
        }
    };

    std::shared_ptr<State> _state;
};

}  // namespace engine
