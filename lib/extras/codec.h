// The extras of a text as bytes (docs/format.md, "The extras of a text"): a header with the
// tables of Strong's numbers and morphology codes, an index of blocks of verses, and each
// block deflated on its own, so that the extras of one verse are found by inflating a block
// of them, not the whole.
//
// The decoder checks every count and length against the bytes that are left before anything
// is sized by it; a block is never inflated past the size its index gives, which is bounded.
// Damaged bytes are refused with one line, whichever call meets them.
#ifndef QRN_EXTRAS_CODEC_H
#define QRN_EXTRAS_CODEC_H

#include <cstdint>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "extras/extras.h"

namespace qrn::extras {

// The file beside a .qrn text that holds its extras: "kjv.qrn" -> "kjv.qrx". Its suffix does
// not begin with "qrn", so no search for "*.qrn" lists it, not even through a short name.
constexpr std::string_view kSuffix = ".qrx";
std::string extras_path(const std::string& qrn_path);
// Whether the text file at path keeps its extras in itself (a .qrw file): its extras_path()
// then names another text's.
bool holds_own_extras(const std::string& path);

// The bytes of a text's extras.
std::string encode(const TextExtras& extras);

class ExtrasView {
  public:
    // Checks the header, the tables and the index of blocks (not the blocks). bytes must
    // outlive the view. False with one line in error.
    bool open(std::string_view bytes, std::string& error);

    std::uint32_t verse_count() const { return m_verse_count; }
    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::string_view>& strongs() const { return m_strongs; }
    const std::vector<std::string_view>& morphs() const { return m_morphs; }

    // The extras of verse v (< verse_count()). False with one line when its block is damaged.
    // The block last inflated is kept, so that the verses of a page cost one inflation; a
    // view is therefore used by one thread at a time.
    bool verse(std::uint32_t v, VerseExtras& out, std::string& error) const;

    // Every verse tagged with the Strong's number (any form normal_strong() accepts), in
    // order.
    bool find_strong(std::string_view number, std::vector<std::uint32_t>& verses,
                     std::string& error) const;

    // Decodes every verse in order, calling visit for those with extras; stops at the first
    // damage (false, error set) or when visit returns false.
    bool each(const std::function<bool(std::uint32_t, const VerseExtras&)>& visit,
              std::string& error) const;

    // The streams of the Strong's numbers and morphology codes of a block being walked.
    struct Streams;

  private:
    struct Block {
        std::uint32_t raw_size = 0, packed_size = 0;
        std::size_t offset = 0;  // of the packed bytes in m_bytes
    };
    bool inflate_block(std::size_t b, std::string& error) const;
    // Calls visit(verse, record) for the records of block b that are not empty.
    bool walk_block(std::size_t b,
                    const std::function<bool(std::uint32_t, std::string_view, Streams&)>& visit,
                    std::string& error) const;

    std::string_view m_bytes;
    std::uint32_t m_verse_count = 0;
    std::uint32_t m_block_verses = 1;
    std::string m_tables;  // inflated; the tables' entries point into it
    std::vector<std::string_view> m_strongs, m_morphs;
    std::vector<Block> m_blocks;
    mutable std::size_t m_cached = SIZE_MAX;
    mutable std::string m_raw;
    // Of the block last looked into by verse(): where each verse's record and numbers lie.
    struct RecordPlace {
        std::string_view record;
        std::size_t strong_at = 0, morph_at = 0;
    };
    mutable std::size_t m_indexed = SIZE_MAX;
    mutable std::vector<RecordPlace> m_places;
};

// Decodes all of it (a check, a fuzz target, tests). False with one line when damaged.
bool decode(std::string_view bytes, TextExtras& out, std::string& error);

}  // namespace qrn::extras

#endif
