// The line a start-up benchmark reads once the first page is on screen:
// "first-page-ns <wall clock ns> rss-kb <n> hwm-kb <n>" on stdout. Printed by the reader
// and by the bare Qt window it is measured against, so that both report alike.
#ifndef QRN_APP_FIRSTPAGE_H
#define QRN_APP_FIRSTPAGE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

// A "Vm...:" field of /proc/self/status in kB, or -1.
inline long proc_status_kb(const char* cszField) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t uLength = std::strlen(cszField);
    while (std::getline(in, line)) {
        if (line.compare(0, uLength, cszField) == 0) {
            return std::strtol(line.c_str() + uLength, nullptr, 10);
        }
    }
    return -1;
}

inline void print_first_page_report() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("first-page-ns %lld rss-kb %ld hwm-kb %ld\n",
                static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec,
                proc_status_kb("VmRSS:"), proc_status_kb("VmHWM:"));
    std::fflush(stdout);
}

#endif
