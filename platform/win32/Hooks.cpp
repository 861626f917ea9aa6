/*
 * Keeps chains of hook procedures, one chain per hook kind, and calls them newest first. CallHooks
 * starts only the first live hook of a chain; the older ones run only if that procedure calls
 * CallNextHookEx, whose result it may pass back. One static table holds the chains and a stack of
 * the hooks now running, and removal is deferred until that stack is empty.
 */
#include "platform/win32/Hooks.h"

#include "platform/win32/System.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct Hook {
    int kind = 0;
    HOOKPROC procedure = nullptr;
    HHOOK handle = nullptr;
    bool removed = false;
};

struct HookTable {
    // Newest first. A removed hook stays in its chain while any hook runs, so
    // that the running ones still find their place in it.
    std::map<int, std::vector<std::shared_ptr<Hook>>> chains;
    // A stack, innermost call last: a hook procedure may set off further hooks before it returns.
    std::vector<std::shared_ptr<Hook>> running;
    std::uintptr_t nextHandle = 0x20000;
};

HookTable& Hooks() {
    static HookTable table;
    return table;
}

bool KnownKind(int kind) {
    return kind == WH_CBT || kind == WH_CALLWNDPROC;
}

void PurgeRemoved() {
    for (auto& entry : Hooks().chains) {
        auto& chain = entry.second;
        chain.erase(std::remove_if(chain.begin(), chain.end(),
                                   [](const std::shared_ptr<Hook>& hook) { return hook->removed; }),
                    chain.end());
    }
}

// Keeps a hook on the running stack for the length of its call. The outermost one to finish erases
// the hooks that were removed meanwhile.
class RunningHook {
public:
    explicit RunningHook(std::shared_ptr<Hook> hook) { Hooks().running.push_back(std::move(hook)); }
    ~RunningHook() {
        auto& table = Hooks();
        table.running.pop_back();
        if (table.running.empty()) {
            PurgeRemoved();
        }
    }
    RunningHook(const RunningHook&) = delete;
    RunningHook& operator=(const RunningHook&) = delete;
};

// Calls the first live hook of the chain after position `start`.
LRESULT CallFrom(int kind, std::size_t start, int code, WPARAM wParam, LPARAM lParam) {
    auto& chain = Hooks().chains[kind];
    for (std::size_t i = start; i < chain.size(); ++i) {
        if (!chain[i]->removed) {
            // The copy shares ownership, so the entry outlives any change the procedure makes to
            // the chain.
            std::shared_ptr<Hook> hook = chain[i];
            RunningHook running(hook);
            return hook->procedure(code, wParam, lParam);
        }
    }
    return 0;
}

} // namespace

HHOOK SetWindowsHookEx(int kind, HOOKPROC procedure, HINSTANCE, DWORD threadId) {
    // Thread 0 and the calling thread are accepted and treated alike; any other thread gets a null
    // handle.
    if (!KnownKind(kind) || !procedure || (threadId != 0 && threadId != GetCurrentThreadId())) {
        return nullptr;
    }
    auto& table = Hooks();
    auto hook = std::make_shared<Hook>();
    hook->kind = kind;
    hook->procedure = procedure;
    // Stepped before use, so the first handle is 0x20004, the next 0x20008.
    table.nextHandle += 4;
    hook->handle = reinterpret_cast<HHOOK>(table.nextHandle);
    auto& chain = table.chains[kind];
    chain.push_back(std::move(hook));
    // With B, A in the chain, adding C gives B, A, C, and the rotation C, B, A. A hook added while
    // another runs lands ahead of it, so the current pass does not reach it.
    std::rotate(chain.begin(), chain.end() - 1, chain.end()); // newest first
    return chain.front()->handle;
}

// The handle is ignored: the innermost running hook marks the place. If C runs in C, B, A, the
// search starts at position 1, with B. Outside any hook the answer is 0.
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
    auto& table = Hooks();
    if (table.running.empty()) {
        return 0;
    }
    std::shared_ptr<Hook> current = table.running.back();
    auto& chain = table.chains[current->kind];
    auto position = std::find(chain.begin(), chain.end(), current);
    if (position == chain.end()) {
        return 0;
    }
    return CallFrom(current->kind, static_cast<std::size_t>(position - chain.begin()) + 1, code,
                    wParam, lParam);
}

BOOL UnhookWindowsHookEx(HHOOK handle) {
    auto& table = Hooks();
    for (auto& entry : table.chains) {
        for (auto& hook : entry.second) {
            if (hook->handle == handle && !hook->removed) {
                // Only marked here, so a hook may remove itself and still pass the call on.
                hook->removed = true;
                if (table.running.empty()) {
                    PurgeRemoved();
                }
                return TRUE;
            }
        }
    }
    return FALSE;
}

namespace win32 {

int HookCount(int kind) {
    auto& chain = Hooks().chains[kind];
    return static_cast<int>(
        std::count_if(chain.begin(), chain.end(), [](const auto& hook) { return !hook->removed; }));
}

} // namespace win32

namespace win32::internal {

bool HasHooks(int kind) {
    return win32::HookCount(kind) > 0;
}

LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
    return CallFrom(kind, 0, code, wParam, lParam);
}

// Safe to call from within a hook: the entries then stay, marked, until the outermost call
// returns.
void RemoveAllHooks() {
    auto& table = Hooks();
    for (auto& entry : table.chains) {
        for (auto& hook : entry.second) {
            hook->removed = true;
        }
    }
    if (table.running.empty()) {
        PurgeRemoved();
    }
}

} // namespace win32::internal
