// Which build of the text store a test runs against. One test source serves both builds:
// the reporting build throws EExceptError* at a failed check, the quiet build returns a
// neutral result.
#ifndef QRN_TESTS_BUILDMODE_H
#define QRN_TESTS_BUILDMODE_H

#include "b_except.h"

#ifdef QRN_REPORTING
constexpr bool kReporting = true;
#else
constexpr bool kReporting = false;
// The quiet build throws nothing; this stands in for the report type in catch clauses.
class EExceptError {};
#endif

#endif
