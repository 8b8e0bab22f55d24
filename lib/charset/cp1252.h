// Conversion between UTF-8 and Windows-1252, the 8-bit character set of .qrn files.
//
// Windows-1252 is ISO-8859-1 with printable characters instead of C1 controls in 0x80-0x9F.
// Five bytes of that block have no character assigned (0x81, 0x8D, 0x8F, 0x90, 0x9D); they
// are read as the C1 controls of the same number (U+0081, ...), as ISO-8859-1 reads them, and
// those five controls are written back as the same bytes, so every byte string survives the
// trip to UTF-8 and back unchanged.
#ifndef QRN_CHARSET_CP1252_H
#define QRN_CHARSET_CP1252_H

#include <cstddef>
#include <string>
#include <string_view>

namespace qrn {

// Why utf8_to_cp1252() failed, and where.
struct CharsetError {
    std::size_t offset = 0;     // byte offset, in the UTF-8 input, of the offending sequence
    char32_t code_point = 0;    // the character that has no Windows-1252 byte (0 if invalid)
    bool invalid_utf8 = false;  // the input is not well-formed UTF-8 at offset
    unsigned char byte = 0;     // the first byte of the ill-formed sequence (if invalid_utf8)

    // One line, e.g. "character U+03A9 'Ω' has no Windows-1252 byte" or
    // "invalid UTF-8: byte 0xC3 at byte offset 17 does not start a complete character".
    std::string message() const;
};

// Replaces out with the Windows-1252 form of utf8. Returns false, with out unspecified and
// *error (if given) describing the first problem, when utf8 is ill-formed (overlong forms,
// surrogates, code points above U+10FFFF and truncated sequences included) or holds a
// character with no Windows-1252 byte. A zero byte or a control character is converted like
// any other character; it is up to the caller to refuse it.
bool utf8_to_cp1252(std::string_view utf8, std::string& out, CharsetError* error = nullptr);

// Replaces out with the UTF-8 form of cp1252. Every byte string converts.
void cp1252_to_utf8(std::string_view cp1252, std::string& out);
std::string cp1252_to_utf8(std::string_view cp1252);

// The character that Windows-1252 byte b stands for.
char32_t cp1252_code_point(unsigned char b);

// The Windows-1252 byte of code point c, or -1 when there is none.
int cp1252_byte(char32_t c);

// The UTF-8 form of one byte: `len` (1 to 3) of `bytes`.
struct Utf8Form {
    unsigned char len;
    char bytes[3];
};
// The forms of all 256 bytes, indexed by byte: for writers that convert word by word.
const Utf8Form* cp1252_utf8_forms();

// ---- Showing text ------------------------------------------------------------------------
//
// Text from a file or a source is shown on a terminal, in a window or on the clipboard in
// its display form: a control character (bytes 00-1F and 7F, and the five unassigned bytes,
// which read as C1 controls) becomes U+FFFD, so that no text can move the cursor, retitle a
// window or end a bracketed paste. Everything else is shown as it converts.

// Whether byte b is a control character: 00-1F, 7F, 81, 8D, 8F, 90, 9D.
bool is_cp1252_control(unsigned char b);

// The character byte b is shown as.
char32_t cp1252_display_point(unsigned char b);

// The UTF-8 display forms of all 256 bytes, indexed by byte.
const Utf8Form* cp1252_display_forms();

// The UTF-8 display form of cp1252.
std::string cp1252_to_display(std::string_view cp1252);

// Writes the UTF-16 display form of size bytes of cp1252 to out (size code units).
void cp1252_to_display_utf16(const char* cp1252, std::size_t size, char16_t* out);

// UTF-8 from a source or a file name, for a message: control characters (C0, DEL, C1) and
// ill-formed sequences become U+FFFD.
std::string utf8_for_display(std::string_view utf8);

// The offset of the first byte of text[from, size) whose display form differs from the
// byte itself (beyond ASCII, or a control character), or size. Zero bytes are skipped: they
// end the strings of a list. Eight bytes at a time, for finding the few words that need
// converting among many that do not.
std::size_t next_not_plain(const char* text, std::size_t from, std::size_t size);

}  // namespace qrn

#endif
