/*
 * Finds the extras that belong to a text, maps their file and checks that they cover as many
 * verses as the text has. The first open() starts from a path: a .qrw text is mapped and passed on
 * to the second open(), and for other texts the file beside it is read. The second starts from a
 * text already open and sends one that is not wide back to the first. Absent extras count as
 * success, with m_found left false.
 */
#include "extras/attached.h"

#include "files/lookup.h"
#include "format/wideformat.h"

namespace qrn::extras {

bool AttachedExtras::open(const std::string& qrn_path, std::uint32_t verse_count,
                          std::string& error) {
    m_found = false;
    m_in_section = false;
    if (holds_own_extras(qrn_path)) {
        // A .qrw text holds them in a section of its own file, which is mapped and kept (its
        // pages read as the section is).
        std::string why;
        // why is still empty when the file was refused for its size alone, so the message for that
        // case is made here.
        if (m_file.open(qrn_path, std::uint64_t(1) << 32, files::Pages::kWhenRead, why) !=
            files::MappedFile::Opened::kOpen) {
            error = why.empty() ? qrn_path + ": too large for a text" : why;
            return false;
        }
        const QrnView text = parse_text_layout(m_file.bytes());
        if (!text.opens() || !text.wide) {
            error = qrn_path + ": no text of the .qrw format";
            return false;
        }
        if (text.verse_count() != verse_count) {
            error = qrn_path + ": a text of " + std::to_string(text.verse_count()) +
                    " verses, not " + std::to_string(verse_count);
            return false;
        }
        // text.wide was checked above, so the other open() takes its section branch and cannot
        // call back here. m_file stays mapped as a member because m_view reads from its bytes.
        return open(qrn_path, text, error);
    }
    m_path = extras_path(qrn_path);
    if (files::presence(m_path) == files::Presence::kAbsent) {
        return true;
    }
    // Set before the file is opened, so found() is also true for extras that are there but turn
    // out unreadable or damaged.
    m_found = true;
    // Far more than the extras of any text; a larger file is no text's.
    constexpr std::uint64_t kLargest = std::uint64_t(1) << 30;
    std::string why;
    switch (m_file.open(m_path, kLargest, files::Pages::kAll, why)) {
        case files::MappedFile::Opened::kOpen:
            break;
        case files::MappedFile::Opened::kFailed:
            error = why;
            return false;
        case files::MappedFile::Opened::kTooLarge:
            error = m_path + ": too large for the extras of a text";
            return false;
    }
    if (!m_view.open(m_file.bytes(), why)) {
        error = m_path + ": " + why;
        return false;
    }
    if (m_view.verse_count() != verse_count) {
        error = m_path + ": extras of " + std::to_string(m_view.verse_count()) +
                " verses beside a text of " + std::to_string(verse_count);
        return false;
    }
    return true;
}

bool AttachedExtras::open(const std::string& path, const QrnView& text, std::string& error) {
    if (!text.wide) {
        return open(path, text.verse_count(), error);
    }
    // From here on m_file is not touched: the section is read from the bytes of text, which the
    // caller keeps.
    m_path = path;
    m_in_section = true;
    std::string_view bytes;
    m_found = text.find_section(wide::kExtrasSection, bytes);
    if (!m_found) {
        return true;
    }
    std::string why;
    if (!m_view.open(bytes, why)) {
        error = path + ": section " + wide::section_name(wide::kExtrasSection) + ": " + why;
        return false;
    }
    if (m_view.verse_count() != text.verse_count()) {
        error = path + ": section " + wide::section_name(wide::kExtrasSection) + ": extras of " +
                std::to_string(m_view.verse_count()) + " verses in a text of " +
                std::to_string(text.verse_count());
        return false;
    }
    return true;
}

}  // namespace qrn::extras
