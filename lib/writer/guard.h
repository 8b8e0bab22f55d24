// Keeps exceptions (out of memory, above all) inside the writer: its functions report every
// failure as a return value with a message.
#ifndef QRN_WRITER_GUARD_H
#define QRN_WRITER_GUARD_H

#include <exception>
#include <new>
#include <string>

namespace qrn::detail {

template <class F>
bool guarded(std::string& error, F&& f) noexcept {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unexpected failure";
    }
    return false;
}

}  // namespace qrn::detail

#endif
