#include "engine/storage/StorageSync.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <string>

#include "engine/log/Log.h"

namespace engine {
namespace {

struct SyncState {
    std::atomic<bool> IsMounted{false};
    // A write happened since the last copy started.
    std::atomic<bool> IsDirty{false};
    // A copy is scheduled on the main thread and has not started yet.
    std::atomic<bool> IsScheduled{false};
    // Set and cleared on the main thread.
    std::atomic<bool> IsCopying{false};
    std::atomic<uint64_t> Copies{0};
    StorageSync::ReadyCallback OnReady = nullptr;
    void* User = nullptr;
};

SyncState& State() {
    static SyncState state;
    return state;
}

void StartCopy();

}  // namespace

// Called by the page's JavaScript when a load or a copy has finished.
extern "C" {

EMSCRIPTEN_KEEPALIVE void zrv_storage_loaded(int isFailed) {
    SyncState& state = State();
    if (isFailed != 0) {
        Log::Error("The browser's storage could not be read; the game starts without its saved files.");
    }
    state.IsMounted = true;
    if (state.OnReady != nullptr) {
        state.OnReady(state.User);
    }
}

EMSCRIPTEN_KEEPALIVE void zrv_storage_copied(int isFailed) {
    SyncState& state = State();
    state.IsCopying = false;
    if (isFailed != 0) {
        Log::Error("The browser's storage could not be written; the save is kept in memory and tried again.");
        state.IsDirty = true;
    } else {
        ++state.Copies;
    }
    if (state.IsDirty) {
        StartCopy();
    }
}

}  // extern "C"

namespace {

void StartCopy() {
    SyncState& state = State();
    state.IsScheduled = false;
    if (state.IsCopying || !state.IsDirty) {
        return;
    }
    state.IsCopying = true;
    state.IsDirty = false;
    EM_ASM({
        FS.syncfs(
            false, function(error) {
                if (error) {
                    console.error('zorvane: storage copy failed', error);
                }
                Module._zrv_storage_copied(error ? 1 : 0);
            });
    });
}

}  // namespace

void StorageSync::Mount(const std::filesystem::path& directory, ReadyCallback onReady, void* user) {
    SyncState& state = State();
    state.OnReady = onReady;
    state.User = user;
    const std::string path = directory.string();
    EM_ASM(
        {
            var path = UTF8ToString($0);
            try {
                FS.mkdirTree(path);
            } catch (e) {
            }
            FS.mount(IDBFS, {}, path);
            FS.syncfs(
                true, function(error) {
                    if (error) {
                        console.error('zorvane: storage load failed', error);
                    }
                    Module._zrv_storage_loaded(error ? 1 : 0);
                });
        },
        path.c_str());
}

void StorageSync::NoteWritten() {
    SyncState& state = State();
    if (!state.IsMounted) {
        return;
    }
    state.IsDirty = true;
    if (state.IsScheduled.exchange(true)) {
        return;
    }
    // Soon, on the main thread: the save thread's writes land there too, so the copy follows them.
    if (emscripten_is_main_runtime_thread()) {
        emscripten_async_call([](void*) { StartCopy(); }, nullptr, 0);
    } else {
        emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, static_cast<void (*)()>(StartCopy));
    }
}

uint64_t StorageSync::FlushCount() {
    return State().Copies;
}

bool StorageSync::IsFlushPending() {
    const SyncState& state = State();
    return state.IsDirty || state.IsScheduled || state.IsCopying;
}

}  // namespace engine
