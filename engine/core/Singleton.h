#pragma once

#include <atomic>

// Remembers the first constructed instance of T for the class's own instance().
template <class T>
class Singleton
{
public:
    Singleton()
    {
        Singleton<T> *none = nullptr;
        s_instance.compare_exchange_strong(none, this);
    }

    virtual ~Singleton()
    {
        // Only the registered instance clears the pointer; a later one leaves it alone.
        Singleton<T> *self = this;
        s_instance.compare_exchange_strong(self, nullptr);
    }

    Singleton(const Singleton &) = delete;
    Singleton &operator=(const Singleton &) = delete;

    static T *registered()
    {
        return static_cast<T *>(s_instance.load());
    }

private:
    static inline std::atomic<Singleton<T> *> s_instance{nullptr};
};
