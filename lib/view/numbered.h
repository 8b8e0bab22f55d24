// An open text's verses by canonical key (versify/align.h): its book codes and counts, in the
// numbering its file stores, else the one its counts give.
#ifndef QRN_VIEW_NUMBERED_H
#define QRN_VIEW_NUMBERED_H

#include "versify/align.h"
#include "view/opentext.h"

namespace qrn {

NumberedText numbered_text(const OpenText& text);

}  // namespace qrn

#endif
