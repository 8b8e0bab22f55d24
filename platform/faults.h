// Fault injection for tests: make the n-th call of one kind of platform service fail.
// Counting is off until a test arms it, so normal runs pay one relaxed atomic load per call.
#ifndef QRN_PLATFORM_FAULTS_H
#define QRN_PLATFORM_FAULTS_H

namespace platform {

enum class Fault {
    Alloc,  // GlobalAlloc, LocalAlloc
    Lock,   // GlobalLock
    Open,   // OpenFile
    Seek,   // _llseek
    Read,   // _hread
};
constexpr int kFaultKinds = 5;

// Arms the counters: the n-th call (1-based) of kind `kind` after this call fails; n = 0
// disarms that kind. Other kinds keep their setting. Counters start again from zero.
void fail_nth(Fault kind, unsigned n);
// Disarms every kind and sets every counter to zero.
void reset_faults();
// Calls of `kind` since the last fail_nth/reset_faults, while counting was on.
unsigned fault_calls(Fault kind);
// Starts counting without failing anything (to learn how many calls a run makes).
void count_faults();
// Whether an armed fault has fired since the last arming.
bool fault_fired();

// Blocks from GlobalAlloc and LocalAlloc that have not been freed yet: a test that ends with
// more than it began with has leaked.
long live_allocations();

// Used by the platform services: counts one call of `kind` and tells whether it must fail.
bool should_fail(Fault kind);

}  // namespace platform

#endif
