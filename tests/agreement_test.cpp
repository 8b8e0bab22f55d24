// The store (reader and library) and the view (every qrn command, and its layout alone for
// `qrn list`) follow one rule for what opens and read every verse alike: a table of damaged files,
// every prefix of a small file, a seeded set of byte changes, and the three bundled texts. Runs
// against both store builds.
#include <gtest/gtest.h>

#include <random>

#include "agreement.h"
#include "buildmode.h"
#include "testutil.h"
#include "writer/qrnfile.h"
#include "writer/source.h"

namespace {

using qrntest::le32;

// Each check writes its bytes to the same t.qrn in the fixture's directory and opens readers on it
// afresh, so no reader state passes from one case to the next. One helper compares store and view
// with each other, while the other two ask the view alone, which lets a test pin the actual result
// as well as the agreement. Damaged input can make the store report through the message box
// handler, so a silent one is in place while a test runs.
class Agreement : public ::testing::Test {
  protected:
    void SetUp() override { m_previous = SetMessageBoxHandler(silent_box); }
    // The handler is process-wide, so leaving the silent one installed would mute message boxes in
    // later tests too.
    void TearDown() override { SetMessageBoxHandler(m_previous); }

    // "" when both readers agree on the bytes.
    std::string disagreement(const std::string& bytes) const {
        const std::string path = m_dir.write("t.qrn", bytes);
        return qrnagree::disagreement(path, bytes.size());
    }
    bool view_opens(const std::string& bytes) const {
        qrn::OpenText text;
        std::string error;
        return text.open(m_dir.write("t.qrn", bytes), error);
    }
    // The verses as the view reads them, "!" for a damaged one.
    std::vector<std::string> verses(const std::string& bytes) const {
        // A refused file and one that opens with no verses both give an empty list; view_opens
        // tells them apart.
        qrn::OpenText text;
        std::string error;
        std::vector<std::string> out;
        if (!text.open(m_dir.write("t.qrn", bytes), error)) {
            return out;
        }
        for (std::uint32_t v = 0; v < text.view().verse_count(); ++v) {
            std::string verse;
            out.push_back(text.verse_text(v, verse) == qrn::OpenText::Whole::kWritten ? verse
                                                                                      : "!");
        }
        return out;
    }

  private:
    static int silent_box(HWND, const char*, const char*, UINT) { return IDOK; }
    MessageBoxHandler m_previous = nullptr;
    qrntest::TempDir m_dir;
};

// Overwrites in place, so the length and all later offsets stay as they were. A plain literal
// passed as the replacement ends at its first zero byte.
std::string patched(std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

TEST_F(Agreement, DamagedFilesOpenOrNotAlikeAndReadAlike) {
    const std::string good = qrntest::example_qrn();
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> verses;  // empty: the file does not open
    };
    const std::vector<std::string> all = {"Am Anfang war Gott.", "(Gott)", "Gott war."};
    qrntest::RawText raw = qrntest::example_raw();
    raw.misc.insert(raw.misc.end(), {"codes=GEN", "versification=german"});
    const std::string with_numbering = qrntest::build_raw(raw);
    // The offsets are byte positions in the example file and must be worked out again if that
    // example changes. With the verse index starting at 1, "Am" belongs to no verse and each verse
    // takes the first code of the next: the second turns from "(Gott)" into "Gott) Gott", and the
    // last keeps just "war.".
    const Case cases[] = {
        {"sound", good, all},
        {"misc list counts 3 of 2 strings", patched(good, 0, le32(3)), all},
        {"misc list counts none", patched(good, 0, le32(0)), all},
        {"word list counts 8 of 7 words", patched(good, 19, le32(8)), all},
        {"word list counts 6 of 7 words",
         patched(good, 19, le32(6)),
         {"Am Anfang war Gott.", "!", "Gott war."}},
        {"word list counts more words than bytes", patched(good, 19, le32(26)), {}},
        {"verse index starts at 1: every verse starts a code later",
         patched(good, 56, "\x01"),
         {"Anfang war Gott. (", "Gott) Gott", "war."}},
        {"chapter index starts at 1", patched(good, 63, "\x01"), all},
        {"book index starts at 1", patched(good, 78, "\x01"), all},
        {"part index starts at 1", patched(good, 92, "\x01"), all},
        {"verse index past the word data", patched(good, 58, "\x07"), {}},
        {"a code past the dictionary",
         patched(good, 99, "\x0e"),
         {"Am Anfang war Gott.", "!", "Gott war."}},
        {"a code across a verse boundary", patched(good, 97, "\x09"), {"!", "(Gott)", "Gott war."}},
        {"the last string unterminated", patched(good, 77, "x"), {}},
        {"book codes and a numbering as further misc strings", with_numbering, all},
    };
    for (const Case& c : cases) {
        // Agreement alone would also hold if both readers were wrong in the same way, hence the
        // fixed expectations in the next two checks.
        EXPECT_EQ(disagreement(c.bytes), "") << c.what;
        EXPECT_EQ(view_opens(c.bytes), !c.verses.empty()) << c.what;
        EXPECT_EQ(verses(c.bytes), c.verses) << c.what;
    }
}

TEST_F(Agreement, EveryPrefixAndSeededByteChanges) {
    const std::string good = qrntest::example_qrn();
    // The bounds take in both the empty file and the whole one.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        ASSERT_EQ(disagreement(good.substr(0, n)), "") << "cut at " << n;
    }
    // With a fixed seed and plain remainders instead of a library distribution, a reported round
    // number leads to the same bytes on each run.
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        // Rounds 0, 1, 2, 3 make 1, 2, 3, 1 changes. Fewer bytes may differ in the end, since a
        // position can repeat or a new value can equal the old one.
        const int changes = 1 + round % 3;
        for (int k = 0; k < changes; ++k) {
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        }
        ASSERT_EQ(disagreement(bytes), "") << "round " << round;
    }
}

TEST_F(Agreement, TheBundledTextsReadAlikeVerseByVerse) {
    // The bundled WEB is .qrw (its Greek Esther does not fit .qrn): its source without the
    // Greek Esther is packed as .qrn here.
    qrntest::TempDir dir;
    qrn::SourceText web;
    std::string bytes, error;
    ASSERT_TRUE(qrn::read_source_file(QRN_DATA "/web.tsv.gz", web, error)) << error;
    ASSERT_TRUE(qrn::build_qrn(web, bytes, error)) << error;
    dir.write("web.qrn", bytes);
    for (const std::string& path : {std::string(QRN_OUT_DIR "/kjv.qrn"), dir.file("web.qrn"),
                                    std::string(QRN_OUT_DIR "/rv1909.qrn")}) {
        const std::string packed = qrntest::read_file(path);
        ASSERT_FALSE(packed.empty()) << path;
        EXPECT_EQ(qrnagree::disagreement(path, packed.size()), "") << path;
    }
}

}  // namespace
