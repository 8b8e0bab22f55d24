// A module's .conf file: a section "[Name]" and its "Key=Value" lines, as the module's
// publishers write them (a value may go on over lines that end in a backslash, keys may be
// given more than once, anything else is passed over).
#ifndef QRN_SWORD_CONF_H
#define QRN_SWORD_CONF_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qrn::sword {

// A .conf larger than this is refused: the largest published ones have a few hundred lines.
constexpr std::size_t kMaxConfBytes = std::size_t(1) << 20;

struct Conf {
    std::string name;  // the section's name: the module's name
    std::vector<std::pair<std::string, std::string>> entries;  // in their order, repeats kept

    // The first value of key (ASCII case ignored), or fallback.
    std::string get(std::string_view key, std::string_view fallback = {}) const;
    // Every value of key, in order.
    std::vector<std::string> all(std::string_view key) const;
    bool has(std::string_view key) const;
};

// Parses the bytes of a .conf. Lines before the first section and lines without '=' are
// passed over; a second section ends the first. False with "LINE: what" when there is no
// section or the file is larger than kMaxConfBytes.
bool parse_conf(std::string_view bytes, Conf& conf, std::string& error);

// Whether a and b are equal, ASCII case ignored.
bool same_key(std::string_view a, std::string_view b);

// a before b (-1), equal (0) or after (1), byte by byte with ASCII letters upper-cased: the
// order of a lexicon's keys.
int compare_keys(std::string_view a, std::string_view b);

}  // namespace qrn::sword

#endif
