// Strong's numbers as sources write them: "H0430", "H430", "strong:H430", "G26", "4427a"
// with the testament given apart, several in one attribute ("strong:H853 strong:H1254").
#ifndef QRN_EXTRAS_STRONG_H
#define QRN_EXTRAS_STRONG_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrn::extras {

// One number in normal form: the testament's letter (H or G, upper case), the number without
// leading zeros, a letter suffix kept in lower case: "H430", "H4427a". Accepts "strong:" (any
// case) and OSIS prefixes before a slash ("b/7225", "c/d/776"); `testament` ('H', 'G' or 0)
// is used when the number has no letter of its own. nullopt when s is no Strong's number.
std::optional<std::string> normal_strong(std::string_view s, char testament = 0);

// Every Strong's number of an attribute (lemma="strong:H853 strong:H1254", "H7225"),
// separated by blanks, a letter after a number its suffix ("834 a" is H834a); other values
// ("lemma.TR:...") are left out. At most max numbers are
// kept; `more` tells whether there were more.
std::vector<std::string> strongs_of(std::string_view attribute, char testament, std::size_t max,
                                    bool& more);

// Whether a search word is a Strong's number ("H430", "g26", "strong:H430"); its normal form.
std::optional<std::string> strong_query(std::string_view word);

}  // namespace qrn::extras

#endif
