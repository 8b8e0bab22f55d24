// A guarded, streaming XML reader over expat for the XML formats of published texts.
//
// What an XML file may make the reader do is bounded: no external entity or DTD is ever
// loaded (nothing is read but the file itself), a document type with an internal subset that
// declares entities is refused, expansion is limited by expat's amplification guard as well,
// and elements may nest only kMaxDepth deep.
#ifndef QRN_SOURCES_XML_H
#define QRN_SOURCES_XML_H

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "sources/builder.h"

namespace qrn::sources {

constexpr int kMaxDepth = 256;

// The attributes of an element, as expat hands them: name, value, name, value, ..., null.
class Attributes {
  public:
    explicit Attributes(const char** list) : m_list(list) {}
    // The value of the attribute whose local name (after any "prefix:") is name, or "".
    std::string_view get(std::string_view name) const;

  private:
    const char** m_list;
};

class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    // name is the element's local name (without a namespace prefix). Returning false stops
    // the reading with the message in error, which the handler starts with the place.
    virtual bool start(std::string_view name, const Attributes& attributes, Place place,
                       std::string& error) = 0;
    virtual bool end(std::string_view name, Place place, std::string& error) = 0;
    virtual void text(std::string_view text, Place place) = 0;
};

// What the readers of the XML formats share: the depth of the element being read, the
// element whose content is left out (a note, a heading) and the one whose text is being
// taken for the source's name or a book's name.
class ElementTracker {
  public:
    // Call on every start and end of an element, before and after handling it.
    void enter() { ++m_depth; }
    // Returns true when the element left ended a capture (its text is in captured()).
    bool leave() {
        const bool ends_capture = m_capture == m_depth;
        if (ends_capture) {
            m_capture = 0;
        }
        if (m_skip == m_depth) {
            m_skip = 0;
        }
        --m_depth;
        return ends_capture;
    }
    int depth() const { return m_depth; }
    // Leaves out the content of the element just entered.
    void skip() {
        if (m_skip == 0) {
            m_skip = m_depth;
        }
    }
    bool skipping() const { return m_skip != 0 || m_skip_to_end; }
    // Leaves out everything from here on (elements and text) until end_milestone_skip():
    // matter that lies between the start and the end milestone of an element.
    void skip_to_milestone_end() { m_skip_to_end = true; }
    void end_milestone_skip() { m_skip_to_end = false; }
    bool skipping_to_milestone_end() const { return m_skip_to_end; }
    // Takes the text of the element just entered (nested elements included).
    void capture() {
        m_capture = m_depth;
        m_captured.clear();
    }
    bool capturing() const { return m_capture != 0; }
    void take(std::string_view text) {
        if (m_capture != 0 && m_captured.size() < 4096) {
            m_captured.append(text);
        }
    }
    const std::string& captured() const { return m_captured; }

  private:
    int m_depth = 0, m_skip = 0, m_capture = 0;
    bool m_skip_to_end = false;
    std::string m_captured;
};

// Whether two element names are equal, case ignored (real files vary).
bool same_name(std::string_view a, std::string_view b);

// Whether name is one of names.
bool is_one_of(std::string_view name, std::initializer_list<const char*> names);

// s without the white space around it.
std::string trimmed(std::string_view s);

// A handler of one of the XML formats: text goes to the builder unless an element being
// left out holds it, and to a capture if one is running.
class TextHandler : public XmlHandler {
  public:
    explicit TextHandler(TextBuilder& builder) : m_b(builder) {}
    void text(std::string_view text, Place place) override {
        m_e.take(text);
        if (!m_e.skipping()) {
            m_b.add_text(text, place);
        }
    }

  protected:
    TextBuilder& m_b;
    ElementTracker m_e;
};

// The text of a heading or note being gathered from an element and what is inside it, but
// for labels within it (a note's verse number).
class MarkText {
  public:
    bool open() const { return m_depth != 0; }
    int kind() const { return m_kind; }
    Place place() const { return m_place; }
    // Starts at the element of `depth` unless one is open (false then).
    bool begin(int depth, int kind, Place place) {
        if (m_depth != 0) {
            return false;
        }
        m_depth = depth;
        m_kind = kind;
        m_place = place;
        m_text.clear();
        return true;
    }
    // Leaves out the text of the element of `depth` (a label).
    void label(int depth) {
        if (m_label == 0) {
            m_label = depth;
        }
    }
    void take(std::string_view text) {
        if (m_depth != 0 && m_label == 0) {
            TextBuilder::append_limited(m_text, text);
        }
    }
    // At the end of the element of `depth`: true when it ends the mark, its text then taken.
    bool end(int depth, std::string& text) {
        if (depth == m_label) {
            m_label = 0;
        }
        if (depth != m_depth) {
            return false;
        }
        m_depth = 0;
        text = std::move(m_text);
        m_text.clear();
        return true;
    }

  private:
    int m_depth = 0, m_label = 0, m_kind = 0;
    Place m_place;
    std::string m_text;
};

class OsisMender;

// Reads the XML file at path into handler. Messages start "FILE:LINE:COLUMN: ". With a
// mender, the bytes go through it first (osismend.h), places being those of the source.
bool read_xml(const std::string& path, std::size_t* budget, XmlHandler& handler,
              const TextBuilder& places, std::string& error, OsisMender* mender = nullptr);

// The same for XML held in memory (a member of an archive).
bool read_xml_bytes(std::string_view bytes, XmlHandler& handler, const TextBuilder& places,
                    std::string& error, OsisMender* mender = nullptr);

// Reads the XML document that produce hands, chunk by chunk, to the function it is given
// (which returns false once the reading has failed) into handler; produce returns false
// when it fails or the reading did, with the message in error.
bool read_xml_stream(
    const std::function<bool(const std::function<bool(std::string_view)>&)>& produce,
    XmlHandler& handler, const TextBuilder& places, std::string& error,
    OsisMender* mender = nullptr);

// The local name of a possibly prefixed XML name: "osis:verse" -> "verse".
std::string_view local_name(std::string_view name);

}  // namespace qrn::sources

#endif
