// Finding modules: by their .conf file, by a directory (a library of modules, which holds
// mods.d/, or a module's own data directory) or by name in the places modules are kept
// ($SWORD_PATH, ~/.sword, /usr/share/sword).
#ifndef QRN_SWORD_LOCATE_H
#define QRN_SWORD_LOCATE_H

#include <string>
#include <vector>

#include "sword/conf.h"

namespace qrn::sword {

enum class Kind { kBible, kCommentary, kLexicon, kOther };

// "Bible", "commentary", "lexicon", "other".
const char* kind_name(Kind kind);

struct ModuleInfo {
    std::string name;       // the .conf's section
    std::string conf_path;  // the .conf file
    std::string data_path;  // DataPath resolved: a directory, or for a lexicon its files'
                            // path without their suffixes
    std::string driver;     // the .conf's ModDrv as written
    Kind kind = Kind::kOther;
    Conf conf;
};

// The .conf's copyright line: ShortCopyright (else Copyright, else CopyrightHolder), with
// its DistributionLicense where that says more; the licence alone when there is no other.
std::string copyright_line(const Conf& conf);

// The kind of module a driver name gives ("zText" a Bible; case ignored).
Kind kind_of_driver(const std::string& driver);

// The libraries of modules looked in, in order: each directory of $SWORD_PATH (separated
// by ':'), ~/.sword, /usr/share/sword; those that exist.
std::vector<std::string> module_libraries();

// Reads the .conf at conf_path of a module kept in the library root (whose DataPath the
// .conf names relative to it). False with "PATH: what".
bool read_module(const std::string& conf_path, const std::string& root, ModuleInfo& info,
                 std::string& error);

// The modules of one library (its mods.d/*.conf), sorted by name; a .conf that does not
// read is named in problems.
std::vector<ModuleInfo> modules_in(const std::string& root, std::vector<std::string>* problems);

// Whether what names a module: a .conf file, a directory with mods.d/ or with a module's
// data files, or (when nothing has that path) a module's name in the libraries.
bool names_module(const std::string& what);

// Finds the module that what names (see names_module()). False with a message.
bool find_module(const std::string& what, ModuleInfo& info, std::string& error);

}  // namespace qrn::sword

#endif
