#pragma once

// Internal: not installed, not part of the API.

#include <QPointer>

namespace vantorix::detail {

/**
 * A guarded pointer for a static of the library that stays safe to use after its
 * own destruction: a host's exit routine may call the library once the library's
 * statics are gone (a library loaded at run time is torn down before the host's
 * own statics). From then on it reads as null and ignores writes.
 *
 * Only for objects of static storage duration: their memory outlives them, so the
 * flag can still be read after the destructor has run.
 */
template <class T> class StaticPointer
{
public:
    StaticPointer() = default;
    StaticPointer(const StaticPointer&) = delete;
    StaticPointer& operator=(const StaticPointer&) = delete;
    ~StaticPointer()
    {
        m_pointer.clear();
        m_bTornDown = true;
    }

    T* get() const { return m_bTornDown ? nullptr : m_pointer.data(); }
    void set(T* object)
    {
        if (!m_bTornDown)
            m_pointer = object;
    }
    /// Whether the library's statics are being torn down.
    bool tornDown() const { return m_bTornDown; }

private:
    QPointer<T> m_pointer;
    bool m_bTornDown = false;
};

} // namespace vantorix::detail
