// Where installed texts go: the file name a source installs as.
#include "textdirs/textdirs.h"

#include <gtest/gtest.h>

namespace qrn::cli {
namespace {

// Checks installed_file_name against a table of source paths, which together fix the naming rule:
// the last path component stays, its endings come off and .qrn is added.
TEST(TextDirs, InstalledFileNameDropsTheSourcesExtensions) {
    // kjv-1.5.usfm.zip loses two endings but keeps .5, a leading dot starts no extension, and a
    // path without a name becomes text.qrn.
    const struct {
        const char* source;
        const char* name;
    } cases[] = {
        {"data/kjv.tsv.gz", "kjv.qrn"},
        {"kjv.tsv", "kjv.qrn"},
        {"/x/eng-web_usfm.zip", "eng-web_usfm.qrn"},
        {"ylt.zefania.xml", "ylt.qrn"},
        {"eng-us-oeb.osis.xml", "eng-us-oeb.qrn"},
        {"Mine.TSV.GZ", "Mine.qrn"},
        {"kjv-1.5.usfm.zip", "kjv-1.5.qrn"},
        {"notes.v2", "notes.qrn"},
        {"texts/luther/", "luther.qrn"},
        {"Ruth", "Ruth.qrn"},
        {"a.b/c", "c.qrn"},
        {".hidden", ".hidden.qrn"},
        {"/", "text.qrn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installed_file_name(c.source), c.name) << c.source;
    }
}

}  // namespace
}  // namespace qrn::cli
