/*
 * Reads the entries of Bible, commentary and lexicon modules from memory-mapped index and data
 * files, and judges their character encoding and markup. Opening a module settles its layout
 * first: the .conf gives a guess, and the files present and the index size can override it with a
 * warning. Later reads rely on that layout, so open must succeed before an entry is asked for. A
 * read goes from an index record to a byte range, through a block table and the one-block cache
 * when the data is compressed, with ranges in the data files and inflated blocks checked before
 * they are cut out. Failures come back as false with a message that names the module.
 */
#include "sword/module.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "charset/cp1252.h"
#include "files/lookup.h"
#include "files/paths.h"

namespace qrn::sword {
namespace {

// No index or data file of a published module comes near these.
constexpr std::uint64_t kMaxIndexBytes = std::uint64_t(64) << 20;
constexpr std::uint64_t kMaxDataBytes = std::uint64_t(2) << 30;

// Builds a little-endian number byte by byte, so neither alignment nor the machine's byte order
// matters: the bytes 34 12 with width 2 give 0x1234. Nothing here checks the range, so the caller
// must know that at + width lies inside bytes, and width may be at most 4.
std::uint32_t read_le(std::string_view bytes, std::size_t at, unsigned width) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < width; ++i) {
        v |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return v;
}

// Maps path; false with a message naming the module. A missing file is "absent".
enum class Mapped { kOpen, kAbsent, kFailed };
// kAbsent leaves error untouched, because the caller decides whether a missing file matters: a
// missing testament is fine, a missing data file beside an index is not. For kFailed the message
// is already complete.
Mapped map_file(const std::string& module, const std::string& path, std::uint64_t largest,
                files::MappedFile& file, std::string& error) {
    if (files::kind(path) == files::Kind::kNone) {
        return Mapped::kAbsent;
    }
    std::string why;
    switch (file.open(path, largest, files::Pages::kWhenRead, why)) {
        case files::MappedFile::Opened::kOpen:
            return Mapped::kOpen;
        case files::MappedFile::Opened::kFailed:
            error = module + ": " + utf8_for_display(why);
            break;
        case files::MappedFile::Opened::kTooLarge:
            error = module + ": " + utf8_for_display(path) + ": larger than any module's file";
            break;
    }
    return Mapped::kFailed;
}

std::string file_name(const std::string& path) {
    return path.substr(files::last_separator(path) + 1);
}

// The entry's text up to a NUL that ends it.
std::string until_nul(std::string_view text) {
    // Without a NUL, find gives npos and substr takes the whole text. The result is a copy, so it
    // outlives the mapping or cache buffer that the view points into.
    return std::string(text.substr(0, text.find('\0')));
}

}  // namespace

// Falls back to plain text for a SourceType that is absent or matches none of the names, so an
// unknown format is no error.
Markup markup_of(const ModuleInfo& info) {
    const std::string type = info.conf.get("SourceType");
    if (same_key(type, "OSIS")) {
        return Markup::kOsis;
    }
    if (same_key(type, "ThML")) {
        return Markup::kThml;
    }
    if (same_key(type, "GBF")) {
        return Markup::kGbf;
    }
    if (same_key(type, "TEI")) {
        return Markup::kTei;
    }
    return Markup::kPlain;
}

// Takes the length of each sequence from its lead byte and then requires that many continuation
// bytes. An empty string passes.
bool is_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        // Eight bytes of ASCII at a time: most of every entry.
        std::uint64_t eight;
        // The mask picks the top bit of each of the eight bytes; all zero means all ASCII. memcpy
        // is used because the position may be unaligned, and the bounds test must come first, or
        // the copy would read past the end.
        if (i + 8 <= s.size() &&
            (std::memcpy(&eight, s.data() + i, 8), (eight & 0x8080808080808080ull) == 0)) {
            i += 8;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
        // Length 0 marks a byte that cannot start a sequence, such as a stray continuation byte. A
        // sequence cut off by the end of the text is refused before its bytes are read. C0 and C1
        // would only be overlong forms of ASCII.
        if (len == 0 || i + len > s.size() || (len == 2 && c < 0xC2)) {
            return false;
        }
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += len;
    }
    return true;
}

// Maps each byte to the code point of the same number, so bytes from 0x80 up become two: E9 gives
// C3 A9. No input can fail, and pure ASCII comes out unchanged.
std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Keeps the last inflated block, so that neighbouring entries of one block inflate it once. out is
// a view into m_bytes: it holds until a call with another id, which overwrites or moves the
// buffer, so callers copy what they need at once. On failure nothing stays cached.
bool BlockCache::get(std::uint64_t id, std::string_view compressed, std::size_t expected,
                     std::string_view& out, std::string& error) {
    if (id == m_id) {
        out = m_bytes;
        return true;
    }
    // Invalidated before the buffer is touched; otherwise a failure further down would leave the
    // old id standing over destroyed bytes, and the next call for it would hit. The all-ones value
    // is thus reserved and must not be used as an id.
    m_id = ~std::uint64_t(0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = "out of memory";
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = uInt(compressed.size());
    // Into the size the index gives (a hint only: the data decides, and deflate makes at
    // most 1032 bytes of one), grown as needed.
    const std::size_t most = std::min(compressed.size() * 1032 + 1024, kMaxBlockBytes);
    // Keeps a false size in the index from causing a huge allocation. With 100 compressed bytes,
    // most is at most 100 * 1032 + 1024 = 104224, so a claimed size of 4000000000 still gets no
    // more than that; a claimed 0 starts at 65536.
    m_bytes.resize(std::min(std::max<std::size_t>(expected, 1 << 16), most));
    std::size_t done = 0;
    int status = Z_OK;
    for (;;) {
        // Set anew in each round, since the resize below may have moved the buffer; done marks
        // where the output goes on.
        z.next_out = reinterpret_cast<Bytef*>(m_bytes.data() + done);
        z.avail_out = uInt(m_bytes.size() - done);
        status = inflate(&z, Z_NO_FLUSH);
        done = m_bytes.size() - z.avail_out;
        // Going round again makes sense only when zlib is content and has filled the buffer. Z_OK
        // with room left means that the input ran out before the end of the stream, which is
        // reported after the loop.
        if (status != Z_OK || z.avail_out != 0) {
            break;
        }
        // Checked before growing: the buffer is full at its largest size and the stream has not
        // ended. A stream that ends exactly at the limit has already left the loop with
        // Z_STREAM_END.
        if (m_bytes.size() == kMaxBlockBytes) {
            inflateEnd(&z);
            m_bytes.clear();
            error = "inflates to more than " + std::to_string(kMaxBlockBytes >> 20) + " MiB";
            return false;
        }
        m_bytes.resize(
            std::min(std::max<std::size_t>(m_bytes.size() * 2, 1 << 16), kMaxBlockBytes));
    }
    inflateEnd(&z);
    m_bytes.resize(done);
    if (status != Z_STREAM_END) {
        m_bytes.clear();
        error =
            status == Z_BUF_ERROR || status == Z_OK
                ? "does not inflate: the compressed data ends early"
                : std::string("does not inflate (zlib: ") + (z.msg ? z.msg : "data error") + ")";
        return false;
    }
    // Set only once the whole stream has been inflated, so a matching id vouches for complete
    // bytes.
    m_id = id;
    out = m_bytes;
    return true;
}

// ---- Bibles and commentaries --------------------------------------------------------------

bool VerseModule::open(const ModuleInfo& info, std::vector<std::string>& warnings,
                       std::string& error) {
    // The checks run from cheap to costly: numbering, cipher and driver come from the .conf alone,
    // and only then are files looked for and mapped. m_v11n has to be set before open_part, which
    // compares the index size with it.
    m_name = utf8_for_display(info.name);
    m_driver = info.driver;
    const std::string numbering = info.conf.get("Versification");
    m_v11n = versification_by_name(numbering);
    if (!m_v11n) {
        error = m_name + ": the numbering '" + utf8_for_display(numbering) +
                "' is not one this program knows (" + known_versifications() + ")";
        return false;
    }
    if (info.conf.has("CipherKey")) {
        error = m_name + ": the module is enciphered; it cannot be read";
        return false;
    }
    const std::string d = info.driver;
    const bool z = same_key(d, "zText") || same_key(d, "zText4") || same_key(d, "zCom") ||
                   same_key(d, "zCom4");
    const bool raw = same_key(d, "RawText") || same_key(d, "RawText4") || same_key(d, "RawCom") ||
                     same_key(d, "RawCom4");
    if (!z && !raw) {
        error = m_name + ": the driver '" + utf8_for_display(d) +
                "' is not one of a Bible or commentary read here (zText, zText4, RawText, "
                "RawText4, zCom, zCom4, RawCom, RawCom4)";
        return false;
    }
    m_compressed = z;
    // The trailing 4 of a driver name stands for a 4-byte size field in the index instead of a
    // 2-byte one. This is only the first guess, as open_part may turn it round. d is one of the
    // accepted names here, so it has a last character.
    m_wide = d.back() == '4';
    const std::string compress = info.conf.get("CompressType", "ZIP");
    if (m_compressed && !same_key(compress, "ZIP")) {
        error = m_name + ": compressed by '" + utf8_for_display(compress) +
                "', which is not read here (only ZIP)";
        return false;
    }
    // The layout the data has: compressed or not by the files there are.
    const std::string& dir = info.data_path;
    bool has_z = false, has_raw = false;
    for (const char* t : {"ot", "nt"}) {
        for (const char* p : {"b", "c", "v"}) {
            // The letter before zv varies between modules, so each of b, c and v is tried in both
            // testaments. One hit anywhere is enough to call the data compressed.
            has_z |= files::kind(dir + "/" + t + "." + p + "zv") == files::Kind::kFile;
        }
        has_raw |= files::kind(dir + "/" + t + ".vss") == files::Kind::kFile;
    }
    if (!has_z && !has_raw) {
        error = m_name + ": " + utf8_for_display(dir) + ": no index of the module's verses there";
        return false;
    }
    // The files overrule the driver only when they are unambiguous. With both kinds of index
    // present the .conf decides: a RawText module that also has an ot.bzv is read raw, without a
    // warning.
    if (has_z != m_compressed && !(has_z && has_raw)) {
        warnings.push_back(m_name + ": warning: the .conf names the driver " + d +
                           " but the data is " + (has_z ? "compressed" : "not compressed") +
                           "; read as it is");
        m_compressed = has_z;
    }
    bool wide_decided = false;
    // Both testaments share the one m_wide, and open_part may flip it. A flip in the first
    // testament present is accepted and carries over to the next; a flip after that would make the
    // entries of the earlier one be read at the wrong width, so it is an error.
    for (int t = 0; t < 2; ++t) {
        const bool was = m_wide;
        if (!open_part(t, dir, warnings, error)) {
            return false;
        }
        if (m_parts[t].present) {
            if (wide_decided && was != m_wide) {
                error = m_name + ": the two testaments' indexes differ in their layout";
                return false;
            }
            wide_decided = true;
        }
    }
    return true;
}

// Maps the files of one testament (0 is ot, 1 is nt) and settles the width and number of its index
// entries. A testament without an index returns true with present not set, and entry() then gives
// empty texts for it; false means damaged or incomplete files.
bool VerseModule::open_part(int t, const std::string& dir, std::vector<std::string>& warnings,
                            std::string& error) {
    Part& part = m_parts[t];
    const std::string testament = t == 0 ? "ot" : "nt";
    std::string index_path, blocks_path, data_path;
    if (m_compressed) {
        for (const char* p : {"b", "c", "v"}) {
            const std::string base = dir + "/" + testament + "." + p;
            if (files::kind(base + "zv") == files::Kind::kFile) {
                index_path = base + "zv";
                blocks_path = base + "zs";
                data_path = base + "zz";
                break;
            }
        }
        if (index_path.empty()) {
            return true;  // a module of one testament
        }
    } else {
        index_path = dir + "/" + testament + ".vss";
        data_path = dir + "/" + testament;
    }
    part.index_name = file_name(index_path);
    part.blocks_name = blocks_path.empty() ? "" : file_name(blocks_path);
    part.data_name = file_name(data_path);
    const Mapped index = map_file(m_name, index_path, kMaxIndexBytes, part.index, error);
    if (index == Mapped::kFailed) {
        return false;
    }
    if (index == Mapped::kAbsent) {
        return true;
    }
    // Uncompressed modules have no block table, so their empty blocks_path is skipped. Once the
    // index exists, its companions are required, and here a missing one is an error.
    for (const auto& [path, file, largest] :
         {std::tuple<const std::string&, files::MappedFile&, std::uint64_t>{
              blocks_path, part.blocks, kMaxIndexBytes},
          {data_path, part.data, kMaxDataBytes}}) {
        if (path.empty()) {
            continue;
        }
        const Mapped m = map_file(m_name, path, largest, file, error);
        if (m == Mapped::kFailed) {
            return false;
        }
        if (m == Mapped::kAbsent) {
            error = m_name + ": " + file_name(path) + " is missing beside " + part.index_name;
            return false;
        }
    }
    part.present = true;
    // The width of an index entry: the .conf's driver's, or the other one where only that
    // fits the numbering (a commentary whose .conf names zCom4 for data of zCom).
    const std::uint64_t size = part.index.bytes().size();
    const std::uint32_t expected = m_v11n->testaments[t].entries;
    const auto width = [&](bool wide) -> unsigned {
        // Compressed entries are block (4 bytes), offset (4) and size (4 or 2); uncompressed ones
        // have no block number. entry() reads the same layouts, so the two must change together.
        return m_compressed ? (wide ? 12 : 10) : (wide ? 8 : 6);
    };
    const unsigned named = width(m_wide), other = width(!m_wide);
    unsigned chosen = named;
    // The other width is taken only on an exact fit. For 1000 expected entries and a named width
    // of 12, a file of 10000 bytes is not 12000 but is 1000 * 10, so 10 is chosen. A file of 7200
    // bytes fits neither, stays at 12 and counts as 600 entries, with a warning.
    if (size != std::uint64_t(expected) * named && size == std::uint64_t(expected) * other) {
        chosen = other;
        warnings.push_back(m_name + ": warning: the .conf names the driver " + m_driver + ", but " +
                           part.index_name + " is laid out as " +
                           (m_compressed ? (m_wide ? "zCom/zText" : "zCom4/zText4")
                                         : (m_wide ? "RawCom/RawText" : "RawCom4/RawText4")) +
                           "; read by its data");
        // Flipped after the warning is built, because the warning picks the name of the actual
        // layout by the old value.
        m_wide = !m_wide;
    } else if (size % named != 0) {
        error = m_name + ": " + part.index_name + ": " + std::to_string(size) +
                " bytes are no whole number of " + std::to_string(named) +
                "-byte entries (truncated?)";
        return false;
    }
    part.count = std::uint32_t(size / chosen);
    // Too many entries is fatal while too few is not: a surplus shows that the positions belong to
    // another numbering, so texts would appear under wrong verses, whereas a short index still has
    // its first entries in the right places.
    if (part.count > expected) {
        error = m_name + ": " + part.index_name + " holds " + std::to_string(part.count) +
                " entries, more than the " + std::to_string(expected) + " of the numbering " +
                m_v11n->name + ": the data is not of the numbering its .conf names";
        return false;
    }
    if (part.count < expected) {
        warnings.push_back(m_name + ": warning: " + part.index_name + " ends after " +
                           std::to_string(part.count) + " of " + std::to_string(expected) +
                           " entries (truncated?); the verses beyond are taken as empty");
    }
    return true;
}

// Makes the prefix of an entry's error messages, with book, chapter and verse added when the
// numbering can place the index; otherwise the bare entry number has to do.
std::string VerseModule::where(int t, std::uint32_t index) const {
    std::uint32_t chapter = 0, verse = 0;
    const BookLayout* b = m_v11n->place_of(t, index, chapter, verse);
    std::string s = m_name + ": " + m_parts[t].index_name + " entry " + std::to_string(index);
    if (b && b->book) {
        s += std::string(" (") + b->book->code + " " + std::to_string(chapter) + ":" +
             std::to_string(verse) + ")";
    }
    return s + ": ";
}

// Fetches a text by testament and index. A testament out of range or absent, an index beyond the
// count and a size of 0 give true with empty text: having no text is normal, and false is kept for
// data that contradicts itself.
bool VerseModule::entry(int t, std::uint32_t index, std::string& text, std::string& error) {
    text.clear();
    if (t < 0 || t > 1) {
        return true;
    }
    const Part& part = m_parts[t];
    if (!part.present || index >= part.count) {
        return true;
    }
    const std::string_view idx = part.index.bytes();
    if (m_compressed) {
        const unsigned w = m_wide ? 12 : 10;
        const std::size_t at = std::size_t(index) * w;
        const std::uint32_t block = read_le(idx, at, 4);
        const std::uint32_t offset = read_le(idx, at + 4, 4);
        const std::uint32_t size = read_le(idx, at + 8, m_wide ? 4 : 2);
        // Tested before the block number is used, so an empty entry is accepted whatever block and
        // offset it holds.
        if (size == 0) {
            return true;
        }
        const std::string_view blocks = part.blocks.bytes();
        // Each block record has 12 bytes: start, compressed length and inflated size. The sum is
        // made in 64 bits, since block 0xFFFFFFFF plus 1 would wrap to 0 in 32 bits and pass the
        // test.
        if ((std::uint64_t(block) + 1) * 12 > blocks.size()) {
            error = where(t, index) + "names block " + std::to_string(block) + ", but " +
                    part.blocks_name + " has " + std::to_string(blocks.size() / 12);
            return false;
        }
        const std::uint32_t start = read_le(blocks, std::size_t(block) * 12, 4);
        const std::uint32_t length = read_le(blocks, std::size_t(block) * 12 + 4, 4);
        const std::string_view data = part.data.bytes();
        if (std::uint64_t(start) + length > data.size()) {
            error = where(t, index) + "block " + std::to_string(block) + " lies past the end of " +
                    part.data_name + " (at " + std::to_string(start) + ", " +
                    std::to_string(length) + " bytes of " + std::to_string(data.size()) + ")";
            return false;
        }
        std::string_view bytes;
        std::string why;
        const std::uint32_t expected = read_le(blocks, std::size_t(block) * 12 + 8, 4);
        // The testament goes into the upper half of the id, because both count their blocks from 0
        // and share one cache: block 3 is id 3 in the first and 0x100000003 in the second. The
        // inflated size from the table is passed only as a hint.
        if (!m_cache.get((std::uint64_t(t) << 32) | block, data.substr(start, length), expected,
                         bytes, why)) {
            error = where(t, index) + "block " + std::to_string(block) + " of " + part.data_name +
                    " " + why;
            return false;
        }
        // Offset and size count within the inflated block, so they can be checked only now.
        if (std::uint64_t(offset) + size > bytes.size()) {
            error = where(t, index) + "its text lies past the end of block " +
                    std::to_string(block) + " (" + std::to_string(bytes.size()) + " bytes)";
            return false;
        }
        text = until_nul(bytes.substr(offset, size));
        return true;
    }
    const unsigned w = m_wide ? 8 : 6;
    const std::size_t at = std::size_t(index) * w;
    const std::uint32_t offset = read_le(idx, at, 4);
    const std::uint32_t size = read_le(idx, at + 4, m_wide ? 4 : 2);
    const std::string_view data = part.data.bytes();
    if (size == 0) {
        return true;
    }
    // A wide index can claim almost 4 GiB for one entry. The limit on inflated blocks is applied
    // here too, before the text is copied.
    if (size > kMaxBlockBytes) {
        error = where(t, index) + "an entry of " + std::to_string(size) +
                " bytes; none is larger than " + std::to_string(kMaxBlockBytes >> 20) + " MiB";
        return false;
    }
    if (std::uint64_t(offset) + size > data.size()) {
        error = where(t, index) + "its text lies past the end of " + part.data_name + " (at " +
                std::to_string(offset) + ", " + std::to_string(size) + " bytes of " +
                std::to_string(data.size()) + ")";
        return false;
    }
    text = until_nul(data.substr(offset, size));
    return true;
}

// A place that the numbering does not have is an error here, unlike a place it has but the module
// leaves empty, which gives true and an empty text through entry().
bool VerseModule::entry_of(const BookInfo& book, std::uint32_t chapter, std::uint32_t verse,
                           std::string& text, std::string& error) {
    int t = 0;
    std::uint32_t index = 0;
    if (!m_v11n->locate(book, chapter, verse, t, index)) {
        error = m_name + ": the numbering " + m_v11n->name + " has no " + book.code + " " +
                std::to_string(chapter) + ":" + std::to_string(verse);
        return false;
    }
    return entry(t, index, text, error);
}

// ---- Lexicons and topical indexes ---------------------------------------------------------

bool LexModule::open(const ModuleInfo& info, std::vector<std::string>& warnings,
                     std::string& error) {
    m_name = utf8_for_display(info.name);
    // For a lexicon the data path is the common stem of its files, not a directory: the suffixes
    // are appended to it directly.
    m_base = info.data_path;
    const std::string& d = info.driver;
    if (!same_key(d, "zLD") && !same_key(d, "RawLD") && !same_key(d, "RawLD4")) {
        error = m_name + ": the driver '" + utf8_for_display(d) +
                "' is not one of a lexicon read here (zLD, RawLD, RawLD4)";
        return false;
    }
    if (info.conf.has("CipherKey")) {
        error = m_name + ": the module is enciphered; it cannot be read";
        return false;
    }
    m_compressed = same_key(d, "zLD");
    const bool has_z = files::kind(m_base + ".zdx") == files::Kind::kFile;
    if (has_z != m_compressed) {
        warnings.push_back(m_name + ": warning: the .conf names the driver " + d +
                           " but the data is " + (has_z ? "compressed" : "not compressed") +
                           "; read as it is");
        m_compressed = has_z;
    }
    // Width of the size field in an .idx entry, after a 4-byte offset. It is set after
    // m_compressed has been corrected by the files, since compressed lexicons use 4 bytes.
    m_size_bytes = (m_compressed || same_key(d, "RawLD4")) ? 4 : 2;
    std::vector<std::pair<std::string, files::MappedFile*>> wanted = {{".idx", &m_idx},
                                                                      {".dat", &m_dat}};
    if (m_compressed) {
        wanted.push_back({".zdx", &m_zdx});
        wanted.push_back({".zdt", &m_zdt});
    }
    for (auto& [suffix, file] : wanted) {
        const std::uint64_t largest =
            suffix == ".zdt" || suffix == ".dat" ? kMaxDataBytes : kMaxIndexBytes;
        const Mapped m = map_file(m_name, m_base + suffix, largest, *file, error);
        if (m == Mapped::kFailed) {
            return false;
        }
        if (m == Mapped::kAbsent) {
            error = m_name + ": " + utf8_for_display(file_name(m_base) + suffix) + " is missing";
            return false;
        }
    }
    const std::uint64_t size = m_idx.bytes().size();
    unsigned w = 4 + m_size_bytes;
    // There is no numbering to give an expected count, so only divisibility can speak against the
    // .conf. With RawLD (6 bytes), 16 bytes do not divide but fit entries of 8, so the width
    // changes; 24 bytes fit both, and the .conf's width stays.
    if (!m_compressed && size % w != 0 && size % (m_size_bytes == 2 ? 8 : 6) == 0) {
        m_size_bytes = m_size_bytes == 2 ? 4 : 2;
        warnings.push_back(m_name + ": warning: the .conf names the driver " + d + ", but " +
                           file_name(m_base) + ".idx is laid out as " +
                           (m_size_bytes == 4 ? "RawLD4" : "RawLD") + "; read by its data");
        w = 4 + m_size_bytes;
    }
    if (size % w != 0) {
        error = m_name + ": " + file_name(m_base) + ".idx: " + std::to_string(size) +
                " bytes are no whole number of " + std::to_string(w) + "-byte entries (truncated?)";
        return false;
    }
    m_count = std::uint32_t(size / w);
    // Keys are looked up by halves when they are in order, as they are written.
    std::string previous, key;
    // Reading the keys in turn also checks that their records lie inside .dat, so a damaged record
    // makes open fail. The scan stops at the first key out of order, and records after it are
    // checked only when read. Equal neighbours count as ordered.
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (!key_at(i, key, error)) {
            return false;
        }
        if (i > 0 && compare_keys(previous, key) > 0) {
            warnings.push_back(where(i) + "warning: the keys are out of order ('" +
                               utf8_for_display(key) + "' after '" + utf8_for_display(previous) +
                               "'); looked up one by one");
            m_sorted = false;
            break;
        }
        previous.swap(key);
    }
    return true;
}

std::string LexModule::where(std::uint32_t i) const {
    return m_name + ": " + file_name(m_base) + ".idx entry " + std::to_string(i) + ": ";
}

// Reads the key, which is the first line of the record in .dat. i must be below m_count, as the
// index read is not checked here; the record's range in .dat is.
bool LexModule::key_at(std::uint32_t i, std::string& key, std::string& error) {
    const std::string_view idx = m_idx.bytes(), dat = m_dat.bytes();
    const std::size_t at = std::size_t(i) * (4 + m_size_bytes);
    const std::uint32_t offset = read_le(idx, at, 4);
    const std::uint32_t size = read_le(idx, at + 4, m_size_bytes);
    if (std::uint64_t(offset) + size > dat.size()) {
        error = where(i) + "lies past the end of " + file_name(m_base) + ".dat (at " +
                std::to_string(offset) + ", " + std::to_string(size) + " bytes of " +
                std::to_string(dat.size()) + ")";
        return false;
    }
    const std::string_view record = dat.substr(offset, size);
    // Without a line break the whole record is the key, cut at 4096 bytes: find then gives npos,
    // and min turns that into 4096. A '\r' before the break is dropped, so "abc\r\n" gives "abc".
    std::string_view k = record.substr(0, std::min<std::size_t>(record.find('\n'), 4096));
    if (!k.empty() && k.back() == '\r') {
        k.remove_suffix(1);
    }
    key = until_nul(k);
    return true;
}

// Reads entry i without following links; find() uses it for that reason, which keeps entry() and
// find() from calling each other without end. i must be below m_count.
bool LexModule::raw_entry(std::uint32_t i, std::string& key, std::string& text,
                          std::string& error) {
    text.clear();
    if (!key_at(i, key, error)) {
        return false;
    }
    const std::string_view idx = m_idx.bytes(), dat = m_dat.bytes();
    const std::size_t at = std::size_t(i) * (4 + m_size_bytes);
    const std::uint32_t offset = read_le(idx, at, 4);
    const std::uint32_t size = read_le(idx, at + 4, m_size_bytes);
    // Needs no range check of its own: key_at has just tested the same offset and size against
    // .dat.
    const std::string_view record = dat.substr(offset, size);
    const std::size_t line_end = record.find('\n');
    const std::string_view body =
        line_end == std::string_view::npos ? std::string_view() : record.substr(line_end + 1);
    if (!m_compressed) {
        if (body.size() > kMaxBlockBytes) {
            error = where(i) + "an entry of " + std::to_string(body.size()) +
                    " bytes; none is larger than " + std::to_string(kMaxBlockBytes >> 20) + " MiB";
            return false;
        }
        text = until_nul(body);
        return true;
    }
    // In a compressed lexicon the record holds no text after its key line, but two 4-byte numbers:
    // the block and the entry's place within it.
    if (body.size() < 8) {
        error = where(i) + "its record in " + file_name(m_base) +
                ".dat lacks the block and entry numbers";
        return false;
    }
    const std::uint32_t block = read_le(body, 0, 4);
    const std::uint32_t number = read_le(body, 4, 4);
    const std::string_view zdx = m_zdx.bytes(), zdt = m_zdt.bytes();
    if ((std::uint64_t(block) + 1) * 8 > zdx.size()) {
        error = where(i) + "names block " + std::to_string(block) + ", but " + file_name(m_base) +
                ".zdx has " + std::to_string(zdx.size() / 8);
        return false;
    }
    const std::uint32_t start = read_le(zdx, std::size_t(block) * 8, 4);
    const std::uint32_t length = read_le(zdx, std::size_t(block) * 8 + 4, 4);
    if (std::uint64_t(start) + length > zdt.size()) {
        error = where(i) + "block " + std::to_string(block) + " lies past the end of " +
                file_name(m_base) + ".zdt";
        return false;
    }
    std::string_view bytes;
    std::string why;
    // The block number alone serves as id, as there is a single .zdt. The .zdx records hold only
    // start and length, so 0 is passed for the size and the buffer grows as needed.
    if (!m_cache.get(block, zdt.substr(start, length), 0, bytes, why)) {
        error = where(i) + "block " + std::to_string(block) + " of " + file_name(m_base) + ".zdt " +
                why;
        return false;
    }
    // An inflated block starts with its entry count, followed by 8-byte slots of offset and
    // length, so number 2 has its slot at 4 + 2 * 8 = 20. A block too short for a count is taken
    // to hold 0 entries, which refuses any number.
    const std::uint32_t count = bytes.size() >= 4 ? read_le(bytes, 0, 4) : 0;
    const std::uint64_t slot = 4 + std::uint64_t(number) * 8;
    if (number >= count || slot + 8 > bytes.size()) {
        error = where(i) + "names entry " + std::to_string(number) + " of block " +
                std::to_string(block) + ", which holds " + std::to_string(count);
        return false;
    }
    // The offset counts from the start of the block, not from the end of the slots.
    const std::uint32_t from = read_le(bytes, std::size_t(slot), 4);
    const std::uint32_t n = read_le(bytes, std::size_t(slot) + 4, 4);
    if (std::uint64_t(from) + n > bytes.size()) {
        error = where(i) + "its text lies past the end of block " + std::to_string(block);
        return false;
    }
    text = until_nul(bytes.substr(from, n));
    return true;
}

bool LexModule::entry(std::uint32_t i, std::string& key, std::string& text, std::string& error) {
    if (i >= m_count) {
        error = m_name + ": no entry " + std::to_string(i);
        return false;
    }
    if (!raw_entry(i, key, text, error)) {
        return false;
    }
    // A link to another entry is followed once, never round a circle.
    if (text.compare(0, 6, "@LINK ") == 0) {
        std::string target = text.substr(6);
        // Line ends and spaces after the target would otherwise be part of the key and make the
        // lookup miss.
        while (!target.empty() &&
               (target.back() == '\r' || target.back() == '\n' || target.back() == ' ')) {
            target.pop_back();
        }
        std::string linked;
        const std::string saved = key;
        // find() gives false both for a missing key and for damaged data; only the second leaves a
        // message, so an empty error here means success with the link text kept.
        if (!find(target, linked, error)) {
            return error.empty();  // a link to nothing stays as it is
        }
        if (linked.compare(0, 6, "@LINK ") != 0) {
            text = std::move(linked);
        }
        key = saved;
    }
    return true;
}

// Looks a key up and reads its entry, links unfollowed. False with an empty error means not found,
// which is why error is cleared first; callers have to look at both.
bool LexModule::find(const std::string& wanted, std::string& text, std::string& error) {
    error.clear();
    std::string key;
    const auto take = [&](std::uint32_t i) { return raw_entry(i, key, text, error); };
    if (m_sorted) {
        // Searches the half-open range from lo to hi, so an empty lexicon ends at once. It depends
        // on compare_keys being the order that open checked. Among equal keys it may hit any of
        // them, while the scan below takes the first.
        std::uint32_t lo = 0, hi = m_count;
        while (lo < hi) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (!key_at(mid, key, error)) {
                return false;
            }
            const int c = compare_keys(key, wanted);
            if (c == 0) {
                return take(mid);
            }
            (c < 0 ? lo = mid + 1 : hi = mid);
        }
        return false;
    }
    // Used when open found the keys out of order, where halving could step past a key that is
    // there. Each miss costs a read of every key.
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (!key_at(i, key, error)) {
            return false;
        }
        if (compare_keys(key, wanted) == 0) {
            return take(i);
        }
    }
    return false;
}

}  // namespace qrn::sword
