/*
 * Feeds XML through expat and turns its C callbacks into calls on an XmlHandler, with element and
 * attribute names stripped of their namespace prefix. Both read_xml, which reads from a path, and
 * read_xml_bytes, which reads from memory, end in read_xml_stream, which pulls pieces from a
 * producer, passes them through the OsisMender if there is one, and parses them. The callbacks
 * share one Reader, which holds the nesting depth and a failed flag; the first failure sets the
 * error text and ends the parse. The small string helpers at the top serve the format handlers as
 * well.
 */
#include "sources/xml.h"

#include <functional>

#include <expat.h>

#include <cctype>
#include <cstring>
#include <memory>

#include "sources/input.h"
#include "sources/osismend.h"

namespace qrn::sources {

// Cuts at the last colon: "osis:verse" gives "verse", and a name without a colon comes back whole.
// The result is a view into the argument.
std::string_view local_name(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for negative values, which bytes above 127
        // become where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool is_one_of(std::string_view name, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (name == n) {
            return true;
        }
    }
    return false;
}

// Strips only the four XML whitespace characters, so a no-break space stays; input of nothing but
// whitespace gives an empty string.
std::string trimmed(std::string_view s) {
    const std::size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    return std::string(s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1));
}

// Walks expat's null-terminated list of alternating names and values, comparing without prefixes;
// the first match wins. An absent attribute and an empty one look the same to the caller. The view
// points into expat's memory, so a handler must copy what it keeps beyond the callback.
std::string_view Attributes::get(std::string_view name) const {
    for (const char** a = m_list; a && a[0]; a += 2) {
        if (local_name(a[0]) == name) {
            return a[1];
        }
    }
    return {};
}

namespace {

// State behind expat's user-data pointer, living on the stack of read_xml_stream for one parse.
// The mender is null when the input is parsed as it comes.
struct Reader {
    XML_Parser parser;
    XmlHandler& handler;
    const TextBuilder& places;
    std::string& error;
    OsisMender* mender;
    int depth = 0;
    bool failed = false;

    Place place() const {
        const Place at{std::uint32_t(XML_GetCurrentLineNumber(parser)),
                       std::uint32_t(XML_GetCurrentColumnNumber(parser) + 1)};
        return mender && mender->moves(at.line)
                   ? mender->source_place(at, std::uint64_t(XML_GetCurrentByteIndex(parser)))
                   : at;
    }
    // Keeps the first message only. Expat may still deliver a few callbacks after being stopped,
    // which is why the element and text callbacks test the failed flag first.
    void stop(const std::string& message) {
        if (!failed) {
            failed = true;
            error = message;
        }
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL on_start(void* data, const char* name, const char** attributes) {
    auto& r = *static_cast<Reader*>(data);
    if (r.failed) {
        return;
    }
    // The root element has depth 1, so an element at exactly kMaxDepth still passes. The check
    // comes before the handler sees the element.
    if (++r.depth > kMaxDepth) {
        r.stop(r.places.where(r.place()) + "elements nested more than " +
               std::to_string(kMaxDepth) + " deep");
        return;
    }
    std::string message;
    if (!r.handler.start(local_name(name), Attributes(attributes), r.place(), message)) {
        r.stop(message);
    }
}

void XMLCALL on_end(void* data, const char* name) {
    auto& r = *static_cast<Reader*>(data);
    if (r.failed) {
        return;
    }
    --r.depth;
    std::string message;
    // No handler places anything at an element's end; asking expat for the place costs.
    if (!r.handler.end(local_name(name), Place{}, message)) {
        r.stop(message);
    }
}

void XMLCALL on_text(void* data, const char* text, int len) {
    auto& r = *static_cast<Reader*>(data);
    if (!r.failed) {
        // Expat may split one run of text over several calls, so a handler has to append rather
        // than take each call as a whole.
        r.handler.text(std::string_view(text, std::size_t(len)), r.place());
    }
}

// A document type's internal subset may declare entities, the means of every expansion
// attack; the formats read here need none, so such a file is refused.
void XMLCALL on_doctype(void* data, const char*, const char*, const char*, int internal_subset) {
    auto& r = *static_cast<Reader*>(data);
    // A document type that merely names an external DTD has no internal subset and passes.
    if (internal_subset) {
        r.stop(r.places.where(r.place()) +
               "a document type with declarations of its own is not accepted");
    }
}

void XMLCALL on_entity_declaration(void* data, const char*, int, const char*, int, const char*,
                                   const char*, const char*, const char*) {
    auto& r = *static_cast<Reader*>(data);
    r.stop(r.places.where(r.place()) + "entity declarations are not accepted");
}

}  // namespace

bool read_xml(const std::string& path, std::size_t* budget, XmlHandler& handler,
              const TextBuilder& places, std::string& error, OsisMender* mender) {
    return read_xml_stream(
        [&](const std::function<bool(std::string_view)>& parse) {
            return read_chunks(path, budget, parse, error);
        },
        handler, places, error, mender);
}

bool read_xml_stream(
    const std::function<bool(const std::function<bool(std::string_view)>&)>& produce,
    XmlHandler& handler, const TextBuilder& places, std::string& error, OsisMender* mender) {
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                   XML_ParserFree);
    if (!parser) {
        error = "out of memory";
        return false;
    }
    Reader r{parser.get(), handler, places, error, mender};
    XML_SetUserData(parser.get(), &r);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
    XML_SetEntityDeclHandler(parser.get(), on_entity_declaration);
    // No external entity is ever read: parameter entities are not parsed and no handler
    // for external references is set, so expat does not open anything.
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
#if defined(XML_DTD) && \
    (XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4))
    // Expat's limit on output growth from entities: a factor of 10, enforced once 1 MiB has been
    // processed. Expat before 2.4 lacks these calls.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), 10.0f);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), 1 << 20);
#endif
    auto parse = [&](const char* data, std::size_t size, bool last) {
        if (XML_Parse(parser.get(), data, int(size), last) == XML_STATUS_OK) {
            return true;
        }
        // When a callback stopped the parse, XML_Parse fails too, with a mere "aborted" code; the
        // flag keeps the callback's own message from being overwritten.
        if (!r.failed) {
            r.failed = true;
            error = places.where(r.place()) +
                    "malformed XML: " + XML_ErrorString(XML_GetErrorCode(parser.get()));
            if (mender) {
                error += mender->explain(std::uint64_t(XML_GetCurrentByteIndex(parser.get())));
            }
        }
        return false;
    };
    std::string mended;
    if (!produce([&](std::string_view bytes) {
            if (!mender) {
                return parse(bytes.data(), bytes.size(), false);
            }
            mended.clear();
            mender->mend(bytes, mended);
            return parse(mended.data(), mended.size(), false);
        })) {
        // The error text comes from the parse step or, if the producer itself failed, from the
        // producer.
        return false;
    }
    // The mender may still hold back bytes, which go into this last call. The call is needed even
    // with nothing left to pass: only the final flag makes expat report unclosed elements or an
    // empty document.
    mended.clear();
    if (mender) {
        mender->finish(mended);
    }
    return parse(mended.data(), mended.size(), true);
}

bool read_xml_bytes(std::string_view bytes, XmlHandler& handler, const TextBuilder& places,
                    std::string& error, OsisMender* mender) {
    // In pieces: the parser copies what it is given, and so holds a piece, not the document.
    constexpr std::size_t kPiece = std::size_t(1) << 18;
    return read_xml_stream(
        [&](const std::function<bool(std::string_view)>& take) {
            // With pieces of 262144 bytes, a document of 600000 is passed as two full pieces and
            // one of 75712, since substr stops at the end. Empty input passes none and fails at
            // the final parse.
            for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
                if (!take(bytes.substr(at, kPiece))) {
                    return false;
                }
            }
            return true;
        },
        handler, places, error, mender);
}

}  // namespace qrn::sources
