// The extras of a text, mapped and checked: those beside a .qrn text (codec.h, extras_path()),
// those in the section of their own of a .qrw text (wide::kExtrasSection).
#ifndef QRN_EXTRAS_ATTACHED_H
#define QRN_EXTRAS_ATTACHED_H

#include <cstdint>
#include <string>

#include "extras/codec.h"
#include "files/read.h"
#include "view/qrnview.h"

namespace qrn::extras {

class AttachedExtras {
  public:
    // Opens the extras beside the text at qrn_path, if there are any (found() tells); those
    // in the section of a .qrw text's own file, which is mapped for them. False with one line
    // "PATH: ..." when they are there but cannot be read, are damaged, or are not those of a
    // text of verse_count verses.
    bool open(const std::string& qrn_path, std::uint32_t verse_count, std::string& error);
    // The extras of the text at path, open as text: its section for a .qrw text, else the
    // file beside it as above. text's bytes must outlive this.
    bool open(const std::string& path, const QrnView& text, std::string& error);
    // Found in a section of the text's own file (path() is the text's).
    bool in_section() const { return m_in_section; }
    bool found() const { return m_found; }
    const std::string& path() const { return m_path; }
    const ExtrasView& view() const { return m_view; }

  private:
    std::string m_path;
    files::MappedFile m_file;
    ExtrasView m_view;
    bool m_found = false;
    bool m_in_section = false;
};

}  // namespace qrn::extras

#endif
