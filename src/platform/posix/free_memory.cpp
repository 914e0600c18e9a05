/*
 * Gathers up to three estimates of the memory still to be had and returns the lowest. A negative
 * number means unknown all the way through, so a source that cannot be read drops out instead of
 * pulling the result down.
 */
#include "platform/posix/free_memory.h"

#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A "Name:   value kB" line of a /proc file, in bytes; negative when missing.
long long proc_value_bytes(const char* file, const std::string& name) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(name, 0) != 0) continue;
        std::istringstream fields(line.substr(name.size()));
        long long kb = -1;
        fields >> kb;
        return kb < 0 ? -1 : kb * 1024;
    }
    return -1;
}

// A number alone in a file ("max" or missing: negative).
long long file_number(const char* file) {
    std::ifstream in(file);
    long long v = -1;
    // On "max" the extraction fails and stores 0 in v, which would look like a limit of nothing,
    // so the stream's state decides.
    if (!(in >> v)) return -1;
    return v;
}

void keep_smaller(long long& best, long long candidate) {
    if (candidate >= 0 && (best < 0 || candidate < best)) best = candidate;
}

}  // namespace

long long available_memory_bytes() {
    long long best = -1;
    keep_smaller(best, proc_value_bytes("/proc/meminfo", "MemAvailable:"));
    const long long limit = file_number("/sys/fs/cgroup/memory.max");
    const long long used = file_number("/sys/fs/cgroup/memory.current");
    // Use above the limit counts as 0 left: a negative difference would be passed over as unknown.
    if (limit >= 0 && used >= 0) keep_smaller(best, limit > used ? limit - used : 0);
    rlimit as{};
    if (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
        const long long mapped = proc_value_bytes("/proc/self/status", "VmSize:");
        const auto cap = static_cast<long long>(as.rlim_cur);
        if (mapped >= 0) keep_smaller(best, cap > mapped ? cap - mapped : 0);
    }
    return best;
}
