#pragma once
// Holds one reference on an IDE interface object and releases it on every
// path out of the scope that holds it.

#include <utility>

template <class T> class TInterfaceHolder {
public:
    TInterfaceHolder() = default;
    // Takes over a reference the caller obtained (the object may be null).
    explicit TInterfaceHolder(T* object) : FObject(object) {}
    TInterfaceHolder(const TInterfaceHolder&) = delete;
    TInterfaceHolder& operator=(const TInterfaceHolder&) = delete;
    TInterfaceHolder(TInterfaceHolder&& other) noexcept
        : FObject(std::exchange(other.FObject, nullptr)) {}
    TInterfaceHolder& operator=(TInterfaceHolder&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.FObject, nullptr));
        }
        return *this;
    }
    ~TInterfaceHolder() { Reset(); }

    void Reset(T* object = nullptr) {
        if (FObject != nullptr) {
            FObject->Release();
        }
        FObject = object;
    }
    T* Get() const { return FObject; }
    T* operator->() const { return FObject; }
    explicit operator bool() const { return FObject != nullptr; }

private:
    T* FObject = nullptr;
};
