#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

// Intrusive reference count. Objects start with no owner; the first RefPtr takes ownership.
// A weak handle (WeakPtr) sees the object vanish without keeping it alive.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0 && "release() without a matching retain()");
        if (--refCount_ == 0) delete this;
    }
    int referenceCount() const { return refCount_; }

    // Shared flag that turns false when the object is destroyed; used by WeakPtr.
    std::shared_ptr<bool> aliveFlag() const {
        if (!alive_) alive_ = std::make_shared<bool>(true);
        return alive_;
    }

protected:
    Ref() = default;
    virtual ~Ref() {
        if (alive_) *alive_ = false;
    }

private:
    int refCount_ = 0;
    mutable std::shared_ptr<bool> alive_;
};

// Strong pointer: retains on copy, releases on destruction.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

// Weak handle: get() returns null once the object is gone.
template <typename T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) : p_(p), alive_(p ? p->aliveFlag() : nullptr) {}

    T* get() const { return (alive_ && *alive_) ? p_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* p_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
