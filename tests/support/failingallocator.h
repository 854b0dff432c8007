#pragma once

// Replaces the global operator new of the test program linking it, so that
// a test can make allocations fail on the thread that arms it. Disarmed,
// it allocates as usual.
namespace failing_allocator {

// The next `successes` allocations of this thread succeed; every one after
// them throws std::bad_alloc (or returns null, for the nothrow forms)
// until disarm().
void failAfter(long successes);
// As failAfter, but only one allocation fails: the ones after it succeed.
void failOnceAfter(long successes);
void disarm();
// Allocations that failed since the last failAfter().
long failures();

// Arms for the lifetime of the object.
class TFailingScope {
public:
    explicit TFailingScope(long successes) { failAfter(successes); }
    ~TFailingScope() { disarm(); }
    TFailingScope(const TFailingScope&) = delete;
    TFailingScope& operator=(const TFailingScope&) = delete;
};

} // namespace failing_allocator
