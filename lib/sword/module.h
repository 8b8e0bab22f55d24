// A module's entries read from its files: a Bible's or commentary's by verse (zText, zCom
// and RawText, RawCom with 2- or 4-byte sizes), a lexicon's or topical index's by key (zLD,
// RawLD, RawLD4). Where the .conf's driver contradicts the data's layout, the data's layout
// is read and a warning says so. Every offset is checked against the file it points into:
// a fault of the data is one message naming the module, the file and the entry.
#ifndef QRN_SWORD_MODULE_H
#define QRN_SWORD_MODULE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/read.h"
#include "sword/locate.h"
#include "sword/versification.h"

namespace qrn::sword {

// The largest block of entries taken once decompressed, and the largest entry of a module
// not compressed; the blocks of published modules hold a book at most, a few MiB.
constexpr std::size_t kMaxBlockBytes = std::size_t(32) << 20;

// The markup of a module's entries, from its SourceType.
enum class Markup { kOsis, kThml, kGbf, kTei, kPlain };
Markup markup_of(const ModuleInfo& info);

// A decompressed block of a z- module, the last one read kept.
class BlockCache {
  public:
    // The bytes of a zlib stream, inflated (expected: the size its index gives, a hint);
    // false with a message when it does not inflate or grows beyond kMaxBlockBytes.
    bool get(std::uint64_t id, std::string_view compressed, std::size_t expected,
             std::string_view& out, std::string& error);

  private:
    std::uint64_t m_id = ~std::uint64_t(0);
    std::string m_bytes;
};

class VerseModule {
  public:
    // Opens the module's files and checks their layout against its numbering. warnings
    // receives one line per contradiction of the .conf that was overcome.
    bool open(const ModuleInfo& info, std::vector<std::string>& warnings, std::string& error);
    const Versification& versification() const { return *m_v11n; }
    const std::string& name() const { return m_name; }

    // The raw entry at index of testament (0 or 1); empty when the module has none there.
    bool entry(int testament, std::uint32_t index, std::string& text, std::string& error);
    // The entry of a verse (verse 0: the chapter's heading); false with a message when the
    // numbering lacks it or the data is faulty.
    bool entry_of(const BookInfo& book, std::uint32_t chapter, std::uint32_t verse,
                  std::string& text, std::string& error);

  private:
    struct Part {
        bool present = false;
        files::MappedFile index, blocks, data;
        std::string index_name, blocks_name, data_name;
        std::uint32_t count = 0;  // entries in the index
    };
    bool open_part(int t, const std::string& dir, std::vector<std::string>& warnings,
                   std::string& error);
    std::string where(int t, std::uint32_t index) const;

    std::string m_name, m_driver;
    const Versification* m_v11n = nullptr;
    bool m_compressed = false;
    bool m_wide = false;  // 4-byte sizes
    Part m_parts[2];
    BlockCache m_cache;
};

class LexModule {
  public:
    bool open(const ModuleInfo& info, std::vector<std::string>& warnings, std::string& error);
    const std::string& name() const { return m_name; }
    std::uint32_t size() const { return m_count; }

    // The key and the raw text of entry i (an "@LINK KEY" entry is followed, once).
    bool entry(std::uint32_t i, std::string& key, std::string& text, std::string& error);
    // The entry whose key is key (ASCII case ignored); false without error when there is none.
    bool find(const std::string& key, std::string& text, std::string& error);

  private:
    bool key_at(std::uint32_t i, std::string& key, std::string& error);
    bool raw_entry(std::uint32_t i, std::string& key, std::string& text, std::string& error);
    std::string where(std::uint32_t i) const;

    std::string m_name, m_base;
    bool m_compressed = false;
    unsigned m_size_bytes = 4;
    files::MappedFile m_idx, m_dat, m_zdx, m_zdt;
    std::uint32_t m_count = 0;
    bool m_sorted = true;
    BlockCache m_cache;
};

// Whether bytes are UTF-8 throughout.
bool is_utf8(std::string_view bytes);
// Latin-1 bytes as UTF-8.
std::string latin1_to_utf8(std::string_view bytes);

}  // namespace qrn::sword

#endif
