// Window procedures bound to objects. Each procedure of a fixed pool is a
// distinct function (made by a template) that calls the handler stored in
// its slot, so no code is generated at run time.

#include "platform/rtl/Exceptions.h"
#include "platform/win32/WindowManager.h"

#include <array>
#include <utility>

namespace {

constexpr std::size_t kPoolSize = 1024;

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct Pool {
    std::array<Handler, kPoolSize> handlers;
    std::size_t inUse = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

template <std::size_t Index>
LRESULT PooledProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Copied so that the handler may free its own procedure while it runs.
    Handler handler = ThePool().handlers[Index];
    return handler ? handler(window, message, wParam, lParam) : 0;
}

template <std::size_t... Indexes>
constexpr std::array<WNDPROC, kPoolSize> MakeProcedures(std::index_sequence<Indexes...>) {
    return {&PooledProcedure<Indexes>...};
}

const std::array<WNDPROC, kPoolSize> kProcedures =
    MakeProcedures(std::make_index_sequence<kPoolSize>{});

} // namespace

WNDPROC MakeObjectWindowProc(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler) {
    if (!handler) {
        throw Exception("MakeObjectWindowProc needs a handler");
    }
    auto& pool = ThePool();
    for (std::size_t i = 0; i < kPoolSize; ++i) {
        if (!pool.handlers[i]) {
            pool.handlers[i] = std::move(handler);
            ++pool.inUse;
            return kProcedures[i];
        }
    }
    throw Exception("Out of object window procedures");
}

void FreeObjectWindowProc(WNDPROC procedure) {
    auto& pool = ThePool();
    for (std::size_t i = 0; i < kPoolSize; ++i) {
        if (kProcedures[i] == procedure && pool.handlers[i]) {
            pool.handlers[i] = nullptr;
            --pool.inUse;
            return;
        }
    }
}

namespace win32 {

std::size_t ObjectWindowProcCapacity() {
    return kPoolSize;
}

std::size_t ObjectWindowProcsInUse() {
    return ThePool().inUse;
}

} // namespace win32
