#pragma once

// Internal: not installed, not part of the API.

#include <VantoRixInfo/Internal/LibraryLifetime_p.h>

#include <QPointer>

namespace vantorix::detail {

/**
 * A guarded pointer for a static of the library that stays safe to use after its
 * own destruction: a host's exit routine may call the library once the library's
 * statics are gone (a library loaded at run time is torn down before the host's
 * own statics). From the library's teardown on (see LibraryLifetime_p.h) it reads
 * as null and ignores writes, whichever static was destroyed first.
 *
 * Only for objects of static storage duration.
 */
template <class T> class StaticPointer
{
public:
    StaticPointer() = default;
    StaticPointer(const StaticPointer&) = delete;
    StaticPointer& operator=(const StaticPointer&) = delete;
    ~StaticPointer()
    {
        // Before the member goes: get() must not read it from now on.
        BeginTeardown();
        m_pointer.clear();
    }

    T* get() const { return LibraryTornDown() ? nullptr : m_pointer.data(); }
    void set(T* object)
    {
        if (!LibraryTornDown())
            m_pointer = object;
    }
    /// Whether the library's statics are being torn down.
    bool tornDown() const { return LibraryTornDown(); }

private:
    QPointer<T> m_pointer;
};

} // namespace vantorix::detail
