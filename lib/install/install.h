// Installing a text into the user's texts directory, for `qrn pack --install` and the
// reader's "Text hinzufügen...": the source is packed beside its target under a name no list
// takes, then the rule of names decides where it goes. A user's text of another name is never
// overwritten, and a name that is listed already is not installed a second time.
#ifndef QRN_CLI_INSTALL_H
#define QRN_CLI_INSTALL_H

#include <string>
#include <vector>

#include "sources/read.h"

namespace qrn::cli {

// A text as it is listed: its file and its name (misc string 0, Windows-1252).
struct ListedText {
    std::string path;
    std::string name;
};

// Where a packed text of a name goes.
struct InstallPlan {
    enum class Kind {
        kNew,      // to target, a file name that was free
        kUpdate,   // over target, the user's own text of this name
        kRefused,  // the name is listed already, by holder
    };
    Kind kind = Kind::kNew;
    std::string target;
    bool renamed = false;     // kNew: the wanted file holds another text, target is free
    std::string holder;       // kRefused: the file that has the name; kNew and renamed:
                              // the wanted file, which holds another text
    std::string holder_name;  // the name of holder
};

// The rule of names: `wanted` is the file the source installs as (install_path()), `name`
// the packed text's name, `listed` every text in list order (earlier directories first).
// A name whose first holder lies in the user's directory (beside wanted) is an update of that
// file; a name held by a text elsewhere is refused; otherwise the text goes to wanted when that is
// free, else to the first free "stem-2.qrn", "stem-3.qrn", ... beside it (".qrw" for a wanted
// file of that extension).
InstallPlan plan_install(const std::string& wanted, const std::string& name,
                         const std::vector<ListedText>& listed);

// The file a text for `target` is packed into first: hidden, beside target, and not ending in
// ".qrn", so that no list takes it.
std::string temporary_for(const std::string& target);

// Removes a packed temporary and what it holds beside its verses.
void drop_temporary(const std::string& temporary);

// Packs source into temporary (with its extras) and reads the packed text's name (UTF-8 of a .qrw
// text). False with the writer's message; nothing is left behind then. packed->wide tells a .qrw
// text, which installs under the wanted name with ".qrw".
bool pack_to_temporary(const std::string& source, const std::string& temporary,
                       const sources::ReadOptions& options, std::string& name, std::string& error,
                       BuildStats* stats = nullptr, std::vector<std::string>* notes = nullptr,
                       sources::Packed* packed = nullptr);

// Moves the packed temporary to plan.target, and the extras beside it beside that: a new file
// only where none is (never over one made meanwhile), an update over the old one. False with a
// message; temporary is removed either way.
bool move_into_place(const std::string& temporary, const InstallPlan& plan, std::string& error);

}  // namespace qrn::cli

#endif
