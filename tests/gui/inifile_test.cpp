// The core's INI file held to the settings files the reader kept through QSettings before:
// for a table of values and for many drawn at random, the core writes the bytes QSettings
// writes; for hand-written files, files QSettings wrote and files of random bytes, the core
// reads what QSettings reads, asked for the keys in the same order.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "reader/inifile.h"
#include "reader/readersettings.h"

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// The file's keys as QSettings reads them: a value read as a text is one; a list, a byte
// array or a variant of another type is not.
class TQtSource : public TSettingsSource {
  public:
    // The format is named outright, so the path given is the file that is read, and as INI on each
    // platform.
    explicit TQtSource(const QString& strFile) : m_oFile(strFile, QSettings::IniFormat) {}
    bool text(const std::string& strKey, std::string& strOut) const override {
        const QVariant v = m_oFile.value(QString::fromStdString(strKey));
        // A missing key gives an invalid QVariant, whose type is not QString either, so it answers
        // false just as a list does. An unquoted "Alpha, Beta" comes back as a list and is
        // refused; the same words in quotes are one text. strOut is left untouched on false.
        if (v.metaType().id() != QMetaType::QString) {
            return false;
        }
        strOut = v.toString().toStdString();
        return true;
    }
    std::vector<std::string> groups(const std::string& strGroup) const override {
        // beginGroup puts strGroup before each key asked for until endGroup. The two must stay
        // paired, or later calls of text() on this object would look under the wrong prefix.
        // childGroups names the direct subgroups alone: for positions/1/text, asked for
        // "positions", that is "1".
        m_oFile.beginGroup(QString::fromStdString(strGroup));
        std::vector<std::string> aGroups;
        for (const QString& strName : m_oFile.childGroups()) {
            aGroups.push_back(strName.toStdString());
        }
        m_oFile.endGroup();
        return aGroups;
    }

  private:
    // Mutable because beginGroup and endGroup change the QSettings object, while groups() is const
    // in the interface.
    mutable QSettings m_oFile;
};

// What a source answers, asked in one order (a section is read when first asked for).
std::vector<std::string> answers(const TSettingsSource& oSource) {
    std::vector<std::string> a;
    // The groups come first, so "positions" is asked for before any single key. Both sources go
    // through this same function; changing the order changes it for both alike.
    for (const std::string& strGroup : oSource.groups("positions")) {
        a.push_back("group " + strGroup);
    }
    // Beside the reader's own keys the list asks for odd ones: a doubled slash, a key with no
    // group ("top"), and "General/a", which in an INI file belongs to the section [%General],
    // since [General] holds the keys without a group.
    for (const char* cszKey :
         {"reader/text", "reader/typeSize", "window/x", "window/maximized", "parallel/1",
          "positions/1/text", "positions/1/verse", "positions/2/text", "positions//1/text",
          "reader/t", "r/t", "General/a", "top", "reader/#text"}) {
        std::string strText;
        // An empty text gives "reader/text = " and a refused or missing one "reader/text none", so
        // the comparison tells the two apart.
        a.push_back(std::string(cszKey) +
                    (oSource.text(cszKey, strText) ? " = " + strText : " none"));
    }
    return a;
}

// Joins 0 to uMax pieces, so uMax bounds the pieces and not the bytes. The pieces are chosen for
// what INI writing has to treat specially: separators, quotes, control characters, a leading @,
// and UTF-8 both whole and broken.
std::string random_text(std::mt19937& oRandom, std::size_t uMax) {
    // The null byte is built with a length, since the literal "\0" would turn into an empty
    // string. The lone \xC3 is the first half of a two-byte sequence, and \xED\xA0\x80 encodes a
    // surrogate, which UTF-8 does not allow.
    static const std::vector<std::string> kPieces = {"a",
                                                     "F",
                                                     "0",
                                                     "9",
                                                     " ",
                                                     " ",
                                                     "\t",
                                                     ",",
                                                     ";",
                                                     "=",
                                                     "\"",
                                                     "\\",
                                                     "@",
                                                     "@@",
                                                     "(",
                                                     ")",
                                                     std::string(1, '\0'),
                                                     "\x01",
                                                     "\x1f",
                                                     "\x7f",
                                                     "\n",
                                                     "\r",
                                                     "\xC3\xA9",
                                                     "\xE2\x80\x8F",
                                                     "\xF0\x9F\x98\x80",
                                                     "\xEF\xBB\xBF",
                                                     "@ByteArray(",
                                                     "@String(",
                                                     "@Variant(",
                                                     "\xC3",
                                                     "\xFF",
                                                     "\xED\xA0\x80",
                                                     "x"};
    std::string str;
    // The standard fixes the numbers mt19937 yields for a seed, and a plain remainder, unlike the
    // library's distributions, keeps the draw the same with each standard library. A failing row
    // can thus be repeated.
    const std::size_t uLength = oRandom() % (uMax + 1);
    for (std::size_t u = 0; u < uLength; ++u) {
        str += kPieces[oRandom() % kPieces.size()];
    }
    return str;
}

// Strings together pieces of INI syntax, many of them unfinished, so that headers, keys and values
// also arise by chance: "[reader]\n", "text", "=", "Alpha" make a proper entry, while "[r" may
// stay without its bracket. "t%65xt" is another spelling of "text", as %65 is the letter e.
std::string random_file(std::mt19937& oRandom) {
    static const std::vector<std::string> kPieces = {"[reader]\n",  "[positions]\n",
                                                     "[window]\n",  "[positions\\1]\n",
                                                     "[General]\n", "[%General]\n",
                                                     "[r",          "]",
                                                     "\n",          "\r\n",
                                                     "\r",          " ",
                                                     "\t",          "text",
                                                     "typeSize",    "x",
                                                     "1\\text",     "1\\verse",
                                                     "2\\text",     "t%65xt",
                                                     "%U0074",      "%",
                                                     "=",           "=",
                                                     "\"",          "\\",
                                                     "\\x",         "\\0",
                                                     "\\101",       "\\n",
                                                     ",",           ";",
                                                     "#",           "@",
                                                     "@ByteArray(", "@String(",
                                                     ")",           "Alpha",
                                                     "B\xC3\xA9ta", "\xC3",
                                                     "\xA9",        "\xE2\x82",
                                                     "\xFF",        "\xEF\xBB\xBF",
                                                     "12",          "-3"};
    std::string str;
    // From 0 to 39 pieces; 0 gives an empty file, which is a case too.
    const std::size_t uLength = oRandom() % 40;
    for (std::size_t u = 0; u < uLength; ++u) {
        str += kPieces[oRandom() % kPieces.size()];
    }
    return str;
}

}  // namespace

// Qt Test runs each private slot as a test, initTestCase first, and takes the rows of a test from
// the slot of the same name ending in _data. The helpers are kept out of the slots section so that
// they are not run as tests.
class TestIniFile : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir m_oDir;
    // Raised before use, so the first file is 1.ini. It is not reset between tests, which keeps
    // the paths distinct for the whole run.
    int m_iFiles = 0;

    // A path never used before: QSettings keeps what it read of a path for the process.
    QString fresh_path() { return m_oDir.filePath(QStringLiteral("%1.ini").arg(++m_iFiles)); }

    // Gives the bytes expected of the core. fromStdString decodes UTF-8 and puts replacement
    // characters for broken sequences, so for a value such as "a\xC3" the expected file holds the
    // replaced text, and the core has to arrive at the same bytes.
    QByteArray written_by_qsettings(const TEntries& aEntries) {
        const QString strFile = fresh_path();
        {
            QSettings oFile(strFile, QSettings::IniFormat);
            for (const auto& oEntry : aEntries) {
                // Setting a key again replaces its value, so of two entries with one key the later
                // counts.
                oFile.setValue(QString::fromStdString(oEntry.first),
                               QString::fromStdString(oEntry.second));
            }
            // Writes the pending values to disk. The block then ends the QSettings object before
            // the file is opened for reading.
            oFile.sync();
        }
        QFile oFile(strFile);
        // The marker keeps a file that could not be opened from looking like an empty one in the
        // comparison.
        return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray("(none)");
    }

    // Opened without QIODevice::Text, so CR and LF reach the disk exactly as given. The QFile
    // closes on return, before the caller has QSettings read the path.
    QString file_of(const QByteArray& aBytes) {
        const QString strFile = fresh_path();
        QFile oFile(strFile);
        if (oFile.open(QIODevice::WriteOnly)) {
            oFile.write(aBytes);
        }
        return strFile;
    }

    // The core reads aBytes as QSettings does: key by key, and as the reader's values.
    void compare_reading(const QByteArray& aBytes) {
        const std::string strBytes = aBytes.toStdString();
        // Each comparison builds new sources and, through file_of, a new file, so neither side
        // starts with sections already read by an earlier question.
        QCOMPARE(answers(TIniFile(strBytes)), answers(TQtSource(file_of(aBytes))));
        // read_values asks for keys in its own order and interprets the texts; settings_entries
        // turns the result back into pairs of key and text, which can be compared.
        QCOMPARE(settings_entries(read_values(TIniFile(strBytes))),
                 settings_entries(read_values(TQtSource(file_of(aBytes)))));
    }

  private slots:
    // If this check fails, Qt Test runs none of the test functions, which all need the directory.
    void initTestCase() { QVERIFY(m_oDir.isValid()); }

    void writes_what_qsettings_writes_data() {
        QTest::addColumn<int>("seed");  // 0: the table below
        QTest::newRow("table") << 0;
        // Each seed draws 100 files, so the eight rows cover 800. The row's name shows the seed of
        // a failure.
        for (int i = 1; i <= 8; ++i) {
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << i;
        }
    }
    void writes_what_qsettings_writes() {
        QFETCH(int, seed);
        std::vector<TEntries> aFiles;
        if (seed == 0) {
            TSettingsValues v;
            // Holds characters with a meaning in an INI value (comma, quote, backslash, semicolon,
            // equals sign) and ends in spaces, which would be lost without quoting.
            v.m_strText = "B\xC3\xA9ta, \"x\" \\ ; =  ";
            v.m_oWindow.m_iTextPoints = 12;
            v.m_oWindow.m_blHasGeometry = true;
            v.m_oWindow.m_iX = -5;
            v.m_oWindow.m_iWidth = 500;
            v.m_oWindow.m_iHeight = 300;
            v.m_oWindow.m_blMaximized = true;
            // A leading space calls for quotes and a leading @ is doubled, as @ otherwise
            // introduces a typed value: the file holds " lead" in quotes and @@home.
            v.m_oWindow.m_aParallelTexts = {" lead", "@home"};
            // Enough positions for numbers of several digits, where the order of keys as text
            // differs from that of numbers: 10\text stands before 2\text.
            for (int i = 0; i < 300; ++i) {
                v.m_aPositions.emplace_back("Text " + std::to_string(i), i * 31);
            }
            aFiles.push_back(settings_entries(v));
            // Cases for keys: no group, names close to the special General, a space, characters
            // below and above U+0100 and beyond 16 bits, and several slashes, of which the first
            // parts section from key. "g/x y" comes twice, so 6 has to replace 4.
            aFiles.push_back({{"top", "1"},
                              {"general/a", "2"},
                              {"g/General", "3"},
                              {"g/x y", "4"},
                              {"g/\xC3\xA9\xC4\x80\xF0\x9F\x98\x80", "5"},
                              {"g/x y", "6"},
                              {"a/b/c/d", "7"}});
            // Some literals are split because a hex escape in C++ takes every hex digit after it:
            // "\x01ab" would be one escape. The same trap exists in the file: after \x1 a plain a
            // would be read as \x1a, so a hex digit following a control character has to be
            // escaped as well.
            for (const char* cszValue : {"",
                                         " ",
                                         "a, b",
                                         "x;y",
                                         "k=v",
                                         "\tx",
                                         "\"",
                                         "\\",
                                         "@",
                                         "@@x",
                                         "@ByteArray(x)",
                                         "@Variant(x)",
                                         "@DateTime(x)",
                                         "\x01"
                                         "ab\x7f"
                                         "g",
                                         "\x1f"
                                         "F0",
                                         "\n\r\a\b\f\v",
                                         "a\xC3",
                                         "\xFF\xFE",
                                         "\xED\xA0\x80",
                                         "\xEF\xBB\xBFx"}) {
                aFiles.push_back({{"reader/text", cszValue}});
            }
            // The length is given because the string would otherwise end at the null byte. The
            // split keeps \0 and 1 from joining into the octal escape \01.
            aFiles.push_back({{"reader/text", std::string("a\0"
                                                          "1",
                                                          3)}});
            aFiles.push_back({{"reader/text", std::string("@\0", 2)}});
        } else {
            std::mt19937 oRandom(static_cast<std::uint32_t>(seed));
            for (int i = 0; i < 100; ++i) {
                TEntries aEntries;
                for (int j = 0; j < 6; ++j) {
                    // For j = 0 and j = 3 the key is "reader/text", so each file sets it twice and
                    // the second value must win; the others are positions 1, 2, 4 and 5.
                    aEntries.emplace_back(
                        j % 3 == 0 ? "reader/text" : "positions/" + std::to_string(j) + "/text",
                        random_text(oRandom, 12));
                }
                aFiles.push_back(aEntries);
            }
        }
        for (const TEntries& aEntries : aFiles) {
            QCOMPARE(QByteArray::fromStdString(ini_file_text(aEntries)),
                     written_by_qsettings(aEntries));
        }
    }

    void reads_what_qsettings_reads_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("written by the reader") << QByteArray(
            "[parallel]\n1=\" lead\"\n2=@@home\n\n[positions]\n1\\text=Alpha\n"
            "1\\verse=3\n10\\text=B\xc3\xa9ta\n10\\verse=12\n2\\text=\"a, b\"\n"
            "2\\verse=4\n\n[reader]\ntext=B\xc3\xa9ta\ntypeSize=12\n\n[window]\n"
            "height=300\nmaximized=true\nwidth=500\nx=-5\ny=3\n");
        QTest::newRow("comments and blanks") << QByteArray(
            "; kept by hand\n[ reader ]\n  text \t=  Alpha  ; said\n;typeSize=9\n"
            "#typeSize=10\n\n\n[window]\nx = 1\ny= 2\nwidth =500\nheight=300");
        QTest::newRow("CR LF and a byte order mark") << QByteArray(
            "\xef\xbb\xbf[reader]\r\ntext=Alpha\r\n[positions]\r\n1\\text=A\r\n"
            "1\\verse=1\r\n");
        // The window's geometry is spread over two [window] sections, and reader/text is given as
        // Alpha and later as Beta, so both the merging and the choice between repeats are
        // compared.
        QTest::newRow("sections out of order, repeated") << QByteArray(
            "[window]\nx=1\n[reader]\ntext=Alpha\n[positions]\n1\\text=A\n[window]\n"
            "y=2\nwidth=500\nheight=300\n[positions]\n1\\verse=8\n[reader]\ntext=Beta\n");
        // %72 is r, %U0074 is t and %31 is 1, so these lines spell reader, typeSize and position
        // 1. The keys "%", "%U00" and "%zz" hold escapes that are incomplete or not hex.
        QTest::newRow("escaped keys") << QByteArray(
            "[%72eader]\nt%65xt=Alpha\n%U0074ypeSize=9\nt%=1\n%U00=2\n%zz=3\n"
            "[positions]\n%31\\text=A\n%31\\verse=4\n");
        // [positions\1] with text=A names the same key as 1\text=A under [positions]. Under
        // [General], reader\text is the key reader/text.
        QTest::newRow("groups of their own") << QByteArray(
            "[positions\\1]\ntext=A\nverse=2\n[positions]\n2\\text=B\n2\\verse=3\n"
            "[General]\nreader\\text=Alpha\ntop=1\n[%General]\na=1\n");
        QTest::newRow("byte order marks in keys") << QByteArray(
            "[\xef\xbb\xbfreader]\n\xef\xbb\xbftext=Alpha\n"
            "[window]\nx\xef\xbb\xbf=1\n[positions]\n1\\\xef\xbb\xbftext=A\n");
        // Typed values where the reader wants texts or numbers, some malformed, such as @Rect(1
        // 2). \x31\062 is "12" written in hex and octal, and the backslash at the end of a line
        // carries the value on to the next.
        QTest::newRow("values of every kind") << QByteArray(
            "[reader]\ntext=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0h\\0i)\n"
            "typeSize=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
            "[window]\nx=@String(1)\ny=@Rect(1 2)\nwidth=@Rect(1 2 3 4)\n"
            "height=@ByteArray(300)\nmaximized=@Invalid()\n"
            "[parallel]\n1=Alpha, Beta\n2=\"Alpha, Beta\"\n"
            "[positions]\n1\\text=@@x\n1\\verse=\\x31\\062\n2\\text=\"q\"uo\"t\"e \n"
            "2\\verse=3\\\n4\n");
        // An escape stands between the bytes of a sequence: \xc3 and \xa9 would be one letter if
        // they touched. \xc0\xaf is an overlong form and \xed\xa0\x80 a surrogate, both invalid.
        QTest::newRow("no UTF-8") << QByteArray(
            "[reader]\ntext=a\xc3\\n\xa9z\xc0\xafq\xed\xa0\x80\n[positions]\n"
            "1\\text=a\xc3\\n z\n1\\verse=1\n2\\text=\xe2\\n\x82\x41\n2\\verse=2\n"
            "3\\text=a\xe2\x82\n3\\verse=3\n4\\text=\xef\xbb\xbfx\n4\\verse=4\n");
        QTest::newRow("byte order marks in values") << QByteArray(
            "[reader]\ntext=\\t\xef\xbb\xbfx\xef\xbb\xbf\n[positions]\n1\\text=\"\xef\xbb\xbf\"\n"
            "1\\verse=1\n");
        // \x41 and \101 both mean A. \x10041 does not fit in 16 bits, \xd800 is half a surrogate
        // pair, and the last value is a lone backslash before the end of the file.
        QTest::newRow("escapes") << QByteArray(
            "[reader]\ntext=\\\"\\\\\\t\\x41\\101\\?\\'\\q\\x10041\\xd800 \\  \\x\n"
            "[positions]\n1\\text=a  \\\n1\\verse=\\\n");
        QByteArray aGarbage;
        for (int i = 0; i < 4096; ++i) {
            // 7919 is odd, so each run of 256 steps gives every byte value once; i / 256 shifts
            // each run by one, so the 16 runs differ. It starts 0, 239, and the second run starts
            // with 1.
            aGarbage.append(static_cast<char>((i * 7919 + i / 256) % 256));
        }
        QTest::newRow("garbage") << aGarbage;
        QTest::newRow("garbage among keys")
            << QByteArray("[reader]\ntext=B\xc3\xa9").append(aGarbage).append("\n");
        // One generator serves all 300 rows, so a row's contents depend on the draws before it:
        // changing the pieces or the lengths changes the rows that follow too.
        std::mt19937 oRandom(28);
        for (int i = 0; i < 300; ++i) {
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i)))
                << QByteArray::fromStdString(random_file(oRandom));
        }
    }
    void reads_what_qsettings_reads() {
        QFETCH(QByteArray, contents);
        compare_reading(contents);
    }

    // What the core writes, QSettings reads as the core does.
    void written_files_read_alike() {
        std::mt19937 oRandom(32);
        for (int i = 0; i < 200; ++i) {
            TEntries aEntries;
            for (int j = 1; j <= 3; ++j) {
                // The three positions and reader/text are distinct keys, so no value is
                // overwritten here. Each position gets a verse from 0 to 99 beside its text.
                aEntries.emplace_back("positions/" + std::to_string(j) + "/text",
                                      random_text(oRandom, 10));
                aEntries.emplace_back("positions/" + std::to_string(j) + "/verse",
                                      std::to_string(oRandom() % 100));
            }
            aEntries.emplace_back("reader/text", random_text(oRandom, 10));
            compare_reading(QByteArray::fromStdString(ini_file_text(aEntries)));
        }
    }
};

// Gives the program a main with a QCoreApplication, so no display is needed. The moc output is
// included after it because the Q_OBJECT class is defined in a source file and its generated code
// needs the full definition.
QTEST_GUILESS_MAIN(TestIniFile)

#include "inifile_test.moc"
