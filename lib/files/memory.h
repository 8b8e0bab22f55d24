// The process's memory: what was freed given back to the system, where the allocator keeps it
// (memory freed by several threads stays with each thread's heap).
#ifndef QRN_FILES_MEMORY_H
#define QRN_FILES_MEMORY_H

namespace qrn::files {

// Returns the free pages of every heap of the process to the system (a no-op where the
// allocator does so itself).
void release_free_memory();

}  // namespace qrn::files

#endif
