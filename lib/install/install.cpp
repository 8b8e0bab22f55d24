#include "install.h"

#include "extras/codec.h"
#include "files/lookup.h"
#include "files/paths.h"
#include "files/replace.h"

namespace qrn::cli {
namespace {

// Taken when it cannot be told: a name is chosen only where surely nothing is.
bool exists(const std::string& path) {
    return files::presence(path) != files::Presence::kAbsent;
}

// The same file, though perhaps named otherwise (a link in the path, a doubled slash).
bool same_file(const std::string& a, const std::string& b) {
    return a == b || files::same_file(a, b);
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = files::last_separator(path);
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

InstallPlan plan_install(const std::string& wanted, const std::string& name,
                         const std::vector<ListedText>& listed) {
    InstallPlan plan;
    for (const ListedText& text : listed) {
        if (text.name == name) {
            const bool own = same_file(directory_of(text.path), directory_of(wanted));
            plan.kind = own ? InstallPlan::Kind::kUpdate : InstallPlan::Kind::kRefused;
            plan.target = own ? text.path : wanted;
            plan.holder = text.path;
            plan.holder_name = name;
            return plan;
        }
    }
    plan.target = wanted;
    if (!exists(wanted)) {
        return plan;
    }
    plan.renamed = true;
    plan.holder = wanted;
    for (const ListedText& text : listed) {
        if (plan.holder_name.empty() && same_file(text.path, wanted)) {
            plan.holder_name = text.name;
        }
    }
    const std::string stem = wanted.substr(0, wanted.size() - 4);  // without ".qrn"
    const std::string extension = wanted.substr(wanted.size() - 4);
    for (unsigned n = 2;; ++n) {
        plan.target = stem + "-" + std::to_string(n) + extension;
        if (!exists(plan.target)) {
            return plan;
        }
    }
}

std::string temporary_for(const std::string& target) {
    const std::size_t slash = files::last_separator(target);
    return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".new-" +
           std::to_string(files::process_id());
}

void drop_temporary(const std::string& temporary) {
    files::remove_file(temporary);
    files::remove_file(extras::extras_path(temporary));
}

bool move_into_place(const std::string& temporary, const InstallPlan& plan, std::string& error) {
    // A new text is put where nothing is, which fails where a file has appeared since the
    // plan was made; an update replaces the old file in one step.
    // An update keeps the mode and owner the user gave the old file.
    if (plan.kind == InstallPlan::Kind::kUpdate &&
        !files::take_mode_of(temporary, plan.target, files::NewMode::FromUmask, error)) {
        drop_temporary(temporary);
        return false;
    }
    const std::string extras = extras::extras_path(temporary);
    const std::error_code failure = plan.kind == InstallPlan::Kind::kUpdate
                                        ? files::rename_file(temporary, plan.target)
                                        : files::move_new(temporary, plan.target);
    if (failure) {
        drop_temporary(temporary);
        error = plan.target + ": " + failure.message();
        return false;
    }
    // What a .qrn text holds beside its verses follows it; an updated text that holds none
    // any more leaves no old extras behind. (A .qrw text holds its own; the file of its name
    // beside it is a .qrn text's.)
    const std::string target_extras = extras::extras_path(plan.target);
    if (files::presence(extras) == files::Presence::kAbsent) {
        if (!extras::holds_own_extras(plan.target)) {
            files::remove_file(target_extras);
        }
    } else if (const std::error_code moved = files::rename_file(extras, target_extras)) {
        files::remove_file(extras);
        error = target_extras + ": " + moved.message();
        return false;
    }
    return true;
}

}  // namespace qrn::cli
