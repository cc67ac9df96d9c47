// Loaded before the C library (LD_PRELOAD) into a program of the tests, it
// moves that program's wall clock by TVR_CLOCK_SHIFT seconds: a PC whose
// clock runs ahead of or behind the file server's. The files it writes are
// still stamped by the system, as a file server stamps them.

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cstdlib>

namespace {

long shiftSeconds()
{
    static const long shift = [] {
        const char *value = std::getenv("TVR_CLOCK_SHIFT");
        return value ? std::atol(value) : 0L;
    }();
    return shift;
}

using ClockGettime = int (*)(clockid_t, struct timespec *);
using Time = time_t (*)(time_t *);
using GetTimeOfDay = int (*)(struct timeval *, void *);

} // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec *ts) noexcept
{
    static const auto real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(id, ts);
    if (result == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE))
        ts->tv_sec += shiftSeconds();
    return result;
}

extern "C" time_t time(time_t *out) noexcept
{
    static const auto real = reinterpret_cast<Time>(dlsym(RTLD_NEXT, "time"));
    const time_t now = real(nullptr) + shiftSeconds();
    if (out)
        *out = now;
    return now;
}

extern "C" int gettimeofday(struct timeval *tv, void *tz) noexcept
{
    static const auto real = reinterpret_cast<GetTimeOfDay>(dlsym(RTLD_NEXT, "gettimeofday"));
    const int result = real(tv, tz);
    if (result == 0)
        tv->tv_sec += shiftSeconds();
    return result;
}
