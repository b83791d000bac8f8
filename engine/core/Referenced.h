#pragma once

#include <atomic>

// One use counter shared by a value and all its copies. Derived types keep a
// payload pointer beside it and free the payload when release() says they were
// the last holder. The counter is atomic so that copies may be made and dropped
// on different threads (images travel between the GUI and the loading thread);
// the payload itself is still used by one thread at a time.
class Referenced
{
public:
    Referenced();
    Referenced(const Referenced &other);
    virtual ~Referenced();
    // Each derived type assigns through release() and share(), which know its payload.
    Referenced &operator=(const Referenced &) = delete;

    void ref();
    int refCount() const;
    bool detach();

protected:
    // Leaves the group of sharers; true when this was the last holder, so the
    // caller must free the payload. Afterwards this holder has no counter until
    // share() or adopt() gives it one.
    bool release();
    void share(const Referenced &other);
    void adopt();

private:
    std::atomic<int> *m_counter;
};
