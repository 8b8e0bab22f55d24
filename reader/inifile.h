// The reader's settings file as INI text, in standard types: written in exactly the bytes the
// reader has always written, and read by exactly the rules it has always read them with, so
// that every file of an earlier version, and every file edited by hand, reads as before.
//
// Keys are "group/name" (a name may hold further slashes: "positions/3/verse"); each group
// is a section "[group]", each name a line "name=value" below it, its slashes written as
// backslashes. Sections come in the order of their names, lines in the order of theirs
// (compared by their UTF-16 code units), a blank line between two sections. A value is
// written as text: the control characters, '"' and '\' escaped with a backslash, the rest in
// UTF-8, in double quotes when it holds ',', ';' or '=' or begins or ends with a space; one
// that holds a zero character is wrapped as "@String(...)", one that begins with '@' gets a
// second '@'. Characters of keys other than letters, digits, '_', '-' and '.' are written
// "%XX" (up to U+00FF) or "%UXXXX".
//
// Read back, a file may hold anything: comments (lines beginning with ';'), blanks round '=',
// CR LF line ends, a UTF-8 byte order mark, sections in any order or repeated (a repeated
// section continues the first), keys repeated (the last counts), values continued over a
// line break by a backslash, octal and hex escapes, lists (values with an unquoted comma),
// byte arrays and serialised values ("@ByteArray(...)", "@Variant(...)"), no final line
// break, bytes that are no UTF-8 (each becomes U+FFFD). Only what reads as a text is a
// text; nothing in the bytes can make the reading fail, and its work and memory grow with
// the file's size alone.
#ifndef QRN_READER_INIFILE_H
#define QRN_READER_INIFILE_H

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/readersettings.h"

// The bytes of an INI file that holds aEntries: keys "group/name" without empty parts and
// texts, both UTF-8 (a byte that is no UTF-8 is written as U+FFFD). Of two entries with one
// key the later counts.
std::string ini_file_text(const std::vector<std::pair<std::string, std::string>>& aEntries);

// The keys and texts of an INI file's bytes. A section is read when a key of it is first
// asked for, by the rules the file has always been read with (a key below a group of its
// own, "[positions\3]", is found once its own section was asked for, not through the
// section of the group above it).
class TIniFile : public TSettingsSource {
  public:
    explicit TIniFile(std::string_view svBytes);
    bool text(const std::string& strKey, std::string& strOut) const override;
    std::vector<std::string> groups(const std::string& strGroup) const override;

  private:
    struct TValue {
        bool m_blText = false;  // a text, not a list, a byte array or another value
        std::u16string m_strText;
    };
    void read_section_of(const std::u16string& strKey) const;
    void read_section(const std::u16string& strSection, std::string_view svData) const;

    // The sections not yet read, by their keys ("" for the keys of no group, else "group/").
    mutable std::map<std::u16string, std::string> m_aUnread;
    mutable std::map<std::u16string, TValue> m_aKeys;
};

#endif
