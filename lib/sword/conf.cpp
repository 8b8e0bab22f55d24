/*
 * Reads a module's .conf into a Conf and answers look-ups in it. parse_conf() goes over the bytes
 * once, line by line, keeping two flags: whether the section has begun and whether the line before
 * runs on into this one. It stores trimmed copies, so a Conf outlives the bytes it came from.
 * get(), all() and has() search the entries from the front through same_key().
 */
#include "sword/conf.h"

#include <algorithm>

namespace qrn::sword {
namespace {

std::string_view trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    // Blank input has no first character to keep, and npos as a start would make substr() throw.
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

bool same_key(std::string_view a, std::string_view b) {
    // With unequal lengths out of the way, one index serves both strings. Bytes from 0x80 up are
    // compared as they are, so an accented letter differs from its other case.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        x = (x >= 'A' && x <= 'Z') ? char(x - 'A' + 'a') : x;
        y = (y >= 'A' && y <= 'Z') ? char(y - 'A' + 'a') : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

int compare_keys(std::string_view a, std::string_view b) {
    // Upper-casing decides where '_' (0x5F) sorts: after 'Z' (0x5A), though before 'a' (0x61). The
    // unsigned result puts bytes from 0x80 up after ASCII.
    const auto upper = [](char c) {
        return static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return upper(a[i]) < upper(b[i]) ? -1 : 1;
        }
    }
    // When one key begins the other, the shorter comes first: "ab" against "ABC" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string Conf::get(std::string_view key, std::string_view fallback) const {
    for (const auto& [k, v] : entries) {
        if (same_key(k, key)) {
            // A key present with an empty value gives "", not fallback.
            return v;
        }
    }
    return std::string(fallback);
}

std::vector<std::string> Conf::all(std::string_view key) const {
    std::vector<std::string> values;
    for (const auto& [k, v] : entries) {
        if (same_key(k, key)) {
            values.push_back(v);
        }
    }
    return values;
}

bool Conf::has(std::string_view key) const {
    for (const auto& entry : entries) {
        if (same_key(entry.first, key)) {
            return true;
        }
    }
    return false;
}

bool parse_conf(std::string_view bytes, Conf& conf, std::string& error) {
    conf = Conf{};
    if (bytes.size() > kMaxConfBytes) {
        error = "larger than " + std::to_string(kMaxConfBytes >> 10) + " KiB; no .conf is so large";
        return false;
    }
    // A byte order mark left in place would hide a '[' on the first line.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    bool in_section = false, continued = false;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        // Taken off first, or a backslash before "\r\n" would not be seen as the line's last
        // character.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // A line that ends in a backslash goes on in the next one.
        const bool goes_on = !line.empty() && line.back() == '\\';
        if (goes_on) {
            line.remove_suffix(1);
        }
        if (continued) {
            if (in_section && !conf.entries.empty()) {
                conf.entries.back().second += '\n';
                conf.entries.back().second += std::string(trim(line));
            }
            continued = goes_on;
            continue;
        }
        continued = goes_on;
        const std::string_view t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') {
            continue;
        }
        if (t[0] == '[') {
            if (in_section) {
                break;  // one module per file
            }
            const std::size_t close = t.find(']');
            // For "[KJV]" close is 4, so 3 characters from index 1 are taken; without a ']' the
            // rest of the line is the name.
            conf.name = std::string(
                trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
            in_section = !conf.name.empty();
            continue;
        }
        const std::size_t eq = t.find('=');
        if (!in_section || eq == std::string_view::npos || eq == 0) {
            continue;
        }
        // The split is at the first '=', so a value may hold more of them.
        conf.entries.emplace_back(std::string(trim(t.substr(0, eq))),
                                  std::string(trim(t.substr(eq + 1))));
    }
    if (!in_section) {
        error = "no section [NAME] naming the module";
        return false;
    }
    // A value continued over lines ends without the white space of its last line.
    for (auto& entry : conf.entries) {
        while (!entry.second.empty() &&
               (entry.second.back() == '\n' || entry.second.back() == ' ')) {
            entry.second.pop_back();
        }
    }
    return true;
}

}  // namespace qrn::sword
