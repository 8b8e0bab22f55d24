// A SWORD module made of arbitrary bytes: the first byte picks the driver and the markup,
// the rest is split at "\n###\n" into more lines of the .conf and the module's files (index,
// blocks, data; a lexicon's .idx, .dat, .zdx, .zdt). Every entry is read, a Bible is packed:
// no crash, leak, hang or runaway memory, and every refusal says why.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "sources/read.h"
#include "sword/locate.h"
#include "sword/module.h"
#include "writer/qrnfile.h"

namespace {

// The first byte's remainder by nine picks from this list. The file sets further down depend on
// the spelling: "LD" marks a lexicon and a leading 'z' a compressed verse module.
const char* const kDrivers[] = {"zText", "zText4", "RawText", "RawText4", "zCom",
                                "zCom4", "RawLD",  "RawLD4",  "zLD"};
const char* const kMarkups[] = {"OSIS", "ThML", "GBF", "Plain"};

// Made once per process. mkdtemp() replaces the X's inside d itself, so they must stay at the end
// of the name. Later calls return the same path even after the folder was removed.
const std::string& directory() {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "qrn-fuzz-sword-XXXXXX").string();
        if (!mkdtemp(d.data())) {
            std::abort();
        }
        return d;
    }();
    return dir;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a reader opens it.
void write(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Aborting turns a refusal without a reason into a crash the fuzzer records.
void must_say_why(const std::string& error) {
    if (error.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The selector byte data[0] must exist; what follows it may be empty.
    if (size < 1) {
        return 0;
    }
    const char* driver = kDrivers[data[0] % std::size(kDrivers)];
    // The quotient picks the markup independently of the driver: byte 10 gives 10 % 9 = 1,
    // "zText4", and 10 / 9 = 1, "ThML".
    const char* markup = kMarkups[(data[0] / std::size(kDrivers)) % std::size(kMarkups)];
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (;;) {
        const std::size_t cut = rest.find("\n###\n");
        parts.push_back(rest.substr(0, cut));
        // The fifth part ends at its separator too, and what lies behind that is dropped.
        if (cut == std::string_view::npos || parts.size() == 5) {
            break;
        }
        rest.remove_prefix(cut + 5);
    }
    // Missing parts become empty views, so parts[i + 1] below is valid for four files.
    parts.resize(5);
    const std::string root = directory();
    const std::string data_dir = root + "/modules/m";
    // Files of the previous input would otherwise mix with this one's and make a crash impossible
    // to repeat from its input alone.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/mods.d");
    std::filesystem::create_directories(data_dir);
    const bool lexicon = std::string_view(driver).find("LD") != std::string_view::npos;
    const std::string conf = root + "/mods.d/m.conf";
    // A lexicon's path ends in the file stem "dict", a verse module's in the folder. The input's
    // own lines come last, after the fixed ones.
    write(conf, "[Fuzz]\nDataPath=./modules/m/" + std::string(lexicon ? "dict" : "") +
                    "\nModDrv=" + driver + "\nSourceType=" + markup + "\n" + std::string(parts[0]));
    const char* const verse_files[] = {"ot.bzv", "ot.bzs", "ot.bzz", "nt.vss"};
    const char* const raw_files[] = {"ot.vss", "ot", "nt.bzv", "nt"};
    const char* const lex_files[] = {"dict.idx", "dict.dat", "dict.zdx", "dict.zdt"};
    // The lexicon test comes first because "zLD" begins with 'z' too.
    const char* const* files = lexicon ? lex_files : driver[0] == 'z' ? verse_files : raw_files;
    for (int i = 0; i < 4; ++i) {
        // An empty part leaves its file absent, which also tries modules with files missing.
        if (!parts[i + 1].empty()) {
            write(data_dir + "/" + files[i], parts[i + 1]);
        }
    }

    qrn::sword::ModuleInfo info;
    std::string error;
    if (!qrn::sword::find_module(conf, info, error)) {
        must_say_why(error);
        return 0;
    }
    std::vector<std::string> warnings;
    // The kind found by find_module() decides here, not the driver picked above.
    if (info.kind == qrn::sword::Kind::kBible) {
        qrn::SourceText text;
        std::string packed;
        if (!qrn::sources::read_text(conf, {}, text, warnings, error)) {
            must_say_why(error);
        } else if (!qrn::build_qrn(text, packed, error)) {
            must_say_why(error);
        }
    } else if (info.kind == qrn::sword::Kind::kCommentary) {
        qrn::sword::VerseModule module;
        if (!module.open(info, warnings, error)) {
            must_say_why(error);
            return 0;
        }
        std::string entry;
        for (int t = 0; t < 2; ++t) {
            for (std::uint32_t i = 0; i < module.versification().testaments[t].entries; ++i) {
                // A refused entry does not end the loop; the entries after it are still read.
                if (!module.entry(t, i, entry, error)) {
                    must_say_why(error);
                }
            }
        }
    } else if (info.kind == qrn::sword::Kind::kLexicon) {
        qrn::sword::LexModule lex;
        if (!lex.open(info, warnings, error)) {
            must_say_why(error);
            return 0;
        }
        std::string key, text;
        // The count comes from the input's files, so the limit bounds the time one input can take.
        for (std::uint32_t i = 0; i < lex.size() && i < 4096; ++i) {
            if (!lex.entry(i, key, text, error)) {
                must_say_why(error);
            }
        }
        lex.find("G0025", text, error);
    }
    return 0;
}
