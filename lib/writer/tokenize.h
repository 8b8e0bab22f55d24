// Splitting verse texts into the words of a .qrn file, and the spacing rule that joins them
// again when a text is read.
//
// Reading joins the words of a run of verses with one space, except that no space goes
//   - before a closing mark, a word that is exactly one of  ! ) , . : ; ? }
//   - after an opening mark, a word that is exactly one of  ( {
//   - before the first word.
//
// tokenize() splits a text so that this rule gives it back: it splits at runs of spaces and
// then takes every opening mark off the front of each piece and every closing mark off its
// end, each as a word of its own; what is left in the middle, if anything, is one word.
// "(Gott)" gives ( Gott ), "war." gives war . and "a.m." gives a.m .
//
// A text comes back unchanged exactly when it is in normal form (see normalize_text()):
//   - no space at the start or end and never two spaces in a row;
//   - no space before a piece made only of closing marks ("word ." reads back "word.");
//   - no space after a piece made only of opening marks ("( word" reads back "(word").
// Spaces are the only separators; any other byte belongs to a word. The functions work on
// bytes and give the same result for UTF-8 and Windows-1252, whose marks are the same bytes.
#ifndef QRN_WRITER_TOKENIZE_H
#define QRN_WRITER_TOKENIZE_H

#include <string>
#include <string_view>
#include <vector>

#include "format/qrnformat.h"

namespace qrn {

// Appends the words of text to words; the views point into text.
void tokenize(std::string_view text, std::vector<std::string_view>& words);

// Joins words by the spacing rule above, as reading them back does.
std::string join_words(const std::vector<std::string_view>& words);

// join_words(tokenize(text)): the form in which text reads back from a .qrn file.
std::string normalize_text(std::string_view text);

}  // namespace qrn

#endif
