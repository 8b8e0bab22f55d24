// The extras that lie beside a .qrn text (codec.h, extras_path()), mapped and checked.
#ifndef QRN_EXTRAS_ATTACHED_H
#define QRN_EXTRAS_ATTACHED_H

#include <cstdint>
#include <string>

#include "extras/codec.h"
#include "files/read.h"

namespace qrn::extras {

class AttachedExtras {
  public:
    // Opens the extras beside the text at qrn_path, if there are any (found() tells). False
    // with one line "PATH: ..." when they are there but cannot be read, are damaged, or are
    // not those of a text of verse_count verses.
    bool open(const std::string& qrn_path, std::uint32_t verse_count, std::string& error);
    bool found() const { return m_found; }
    const std::string& path() const { return m_path; }
    const ExtrasView& view() const { return m_view; }

  private:
    std::string m_path;
    files::MappedFile m_file;
    ExtrasView m_view;
    bool m_found = false;
};

}  // namespace qrn::extras

#endif
