/*
 * Stores what verses carry beside their text, with word tags packed into numbers and the other
 * marks kept whole per verse. add() turns the strings of a tag into indexes of m_strings, and its
 * list of Strong's numbers into one index of m_lists; verse() turns them back. Equal strings and
 * equal lists share one entry. The numbers hold within one object only, so both append() methods
 * renumber the tags they take over. Methods that take a verse index need one that exists already.
 */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "extras/extras.h"

namespace qrn::extras {

std::uint32_t TextExtras::intern(std::string_view s) {
    // The next free index is offered; try_emplace() keeps the old number when s is known, so
    // m_strings[n] stays the string numbered n.
    const auto [it, added] =
        m_string_numbers.try_emplace(std::string(s), std::uint32_t(m_strings.size()));
    if (added) {
        m_strings.emplace_back(s);
    }
    return it->second;
}

// key is the raw bytes of the list's 32-bit numbers: 8 bytes make a list of 2. Order counts, so
// {1, 2} and {2, 1} are two lists.
std::uint32_t TextExtras::intern_list(const std::string& key) {
    const auto [it, added] = m_list_numbers.try_emplace(key, std::uint32_t(m_lists.size()));
    if (added) {
        std::vector<std::uint32_t>& list = m_lists.emplace_back(key.size() / 4);
        // data() of an empty vector may be null, which memcpy() must not be given even for 0
        // bytes.
        if (!key.empty()) {
            std::memcpy(list.data(), key.data(), key.size());
        }
    }
    return it->second;
}

std::int64_t TextExtras::find(std::string_view s) const {
    const auto it = m_string_numbers.find(std::string(s));
    return it == m_string_numbers.end() ? -1 : std::int64_t(it->second);
}

bool TextExtras::empty() const {
    for (const Stored& v : m_verses) {
        if (!v.tags.empty() || (v.marks && !v.marks->empty())) {
            return false;
        }
    }
    return true;
}

VerseExtras& TextExtras::marks(std::size_t v) {
    std::unique_ptr<VerseExtras>& m = m_verses[v].marks;
    if (!m) {
        m = std::make_unique<VerseExtras>();
    }
    return *m;
}

void TextExtras::add(std::size_t v, VerseExtras x) {
    Stored& to = m_verses[v];
    to.tags.reserve(to.tags.size() + x.tags.size());
    std::string key;
    for (const Tag& t : x.tags) {
        key.clear();
        for (const std::string& s : t.strongs) {
            const std::uint32_t n = intern(s);
            key.append(reinterpret_cast<const char*>(&n), sizeof n);
        }
        to.tags.push_back({t.first, t.count, intern_list(key), intern(t.morph)});
    }
    // The tags now live in to.tags; left in x they would be stored twice and come out twice from
    // verse().
    x.tags.clear();
    x.tags.shrink_to_fit();
    // The strings of the headings' tags are known too, for the tables of the codec.
    for (const Heading& h : x.headings) {
        for (const Tag& t : h.tags) {
            for (const std::string& s : t.strongs) {
                intern(s);
            }
            intern(t.morph);
        }
    }
    if (x.empty()) {
        return;
    }
    if (!to.marks) {
        to.marks = std::make_unique<VerseExtras>(std::move(x));
        return;
    }
    VerseExtras& m = *to.marks;
    const auto append = [](auto& into, auto& from) {
        into.insert(into.end(), std::make_move_iterator(from.begin()),
                    std::make_move_iterator(from.end()));
    };
    append(m.headings, x.headings);
    append(m.breaks, x.breaks);
    append(m.notes, x.notes);
    append(m.jesus, x.jesus);
}

VerseExtras TextExtras::verse(std::size_t v) const {
    const Stored& s = m_verses[v];
    VerseExtras x = s.marks ? *s.marks : VerseExtras{};
    x.tags.reserve(s.tags.size());
    for (const WordTag& t : s.tags) {
        Tag tag{t.first, t.count, {}, m_strings[t.morph]};
        for (const std::uint32_t n : m_lists[t.strongs]) {
            tag.strongs.push_back(m_strings[n]);
        }
        x.tags.push_back(std::move(tag));
    }
    return x;
}

std::uint64_t TextExtras::reach(std::size_t v) const {
    std::uint64_t last = 0;
    if (const VerseExtras* x = m_verses[v].marks.get()) {
        for (const Note& n : x->notes) {
            last = std::max<std::uint64_t>(last, n.after);
        }
        for (const Break& b : x->breaks) {
            last = std::max<std::uint64_t>(last, b.after);
        }
        for (const Span& sp : x->jesus) {
            // Widened before adding, so the sum cannot wrap at 32 bits. The end is exclusive:
            // first 3 with count 2 reaches 5.
            last = std::max<std::uint64_t>(last, std::uint64_t(sp.first) + sp.count);
        }
    }
    for (const WordTag& t : m_verses[v].tags) {
        last = std::max<std::uint64_t>(last, std::uint64_t(t.first) + t.count);
    }
    return last;
}

void TextExtras::number_as_here(const TextExtras& other, std::vector<std::uint32_t>& strings,
                                std::vector<std::uint32_t>& lists) {
    strings.resize(other.m_strings.size());
    for (std::size_t n = 0; n < strings.size(); ++n) {
        strings[n] = intern(other.m_strings[n]);
    }
    // Strings come first, as a list's key is built from the numbers they got here: with strings[1]
    // = 7 and strings[2] = 4, the other's list {1, 2} becomes {7, 4}.
    lists.resize(other.m_lists.size());
    std::string key;
    for (std::size_t n = 0; n < lists.size(); ++n) {
        key.clear();
        for (const std::uint32_t s : other.m_lists[n]) {
            key.append(reinterpret_cast<const char*>(&strings[s]), sizeof(std::uint32_t));
        }
        lists[n] = intern_list(key);
    }
}

std::size_t TextExtras::append(const TextExtras& other) {
    std::vector<std::uint32_t> strings, lists;
    number_as_here(other, strings, lists);
    const std::size_t first = m_verses.size();
    for (const Stored& v : other.m_verses) {
        Stored& copy = m_verses.emplace_back(v);
        // Only tags hold table numbers; marks carry their strings themselves. Verse i of other
        // ends up at first + i.
        for (WordTag& t : copy.tags) {
            t.strongs = lists[t.strongs];
            t.morph = strings[t.morph];
        }
    }
    return first;
}

std::size_t TextExtras::append(TextExtras&& other) {
    std::vector<std::uint32_t> strings, lists;
    number_as_here(other, strings, lists);
    const std::size_t first = m_verses.size();
    for (Stored& v : other.m_verses) {
        for (WordTag& t : v.tags) {
            t.strongs = lists[t.strongs];
            t.morph = strings[t.morph];
        }
        m_verses.push_back(std::move(v));
    }
    // Drops the moved-from verses and the old tables, so other is left as a new object.
    other = TextExtras{};
    return first;
}

// to[i] is the new place of verse i, and a place at or past verses drops it: to = {2, 0} with 3
// verses leaves place 1 empty. When two share a place, the later one stays.
void TextExtras::arrange(const std::vector<std::size_t>& to, std::size_t verses) {
    std::vector<Stored> moved(verses);
    for (std::size_t i = 0; i < to.size() && i < m_verses.size(); ++i) {
        if (to[i] < verses) {
            moved[to[i]] = std::move(m_verses[i]);
        }
    }
    m_verses = std::move(moved);
}

Counts TextExtras::counts() const {
    Counts c;
    for (const Stored& s : m_verses) {
        if (s.marks) {
            c.add(*s.marks);
        }
        c.tagged_words += s.tags.size();
        for (const WordTag& t : s.tags) {
            c.strongs += m_lists[t.strongs].size();
            c.morphs += t.morph != 0;
        }
    }
    return c;
}

bool TextExtras::operator==(const TextExtras& o) const {
    if (size() != o.size()) {
        return false;
    }
    for (std::size_t v = 0; v < size(); ++v) {
        // Compared as strings, since two objects may number the same strings differently,
        // depending on the order they came in.
        if (!(verse(v) == o.verse(v))) {
            return false;
        }
    }
    return true;
}

}  // namespace qrn::extras
