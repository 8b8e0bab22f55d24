// The pack of a user's text in this process, on the worker thread: apart from the rest of
// usertexts.cpp, so that a front end that packs in another process links no writer.
#include "reader/usertexts.h"

#include "sources/read.h"

void pack_for_install(TInstallJob& job) {
    // Packed under a name the text lists never take, then moved on the main thread once the
    // reader has applied the rule of names.
    job.temporary = qrn::cli::temporary_for(job.target);
    job.error.clear();
    qrn::sources::ReadOptions options;
    options.name = job.given_name;
    options.form = qrn::sources::ReadOptions::Form::kFitting;
    qrn::sources::Packed oPacked;
    const bool blPacked = qrn::cli::pack_to_temporary(job.source, job.temporary, options, job.name,
                                                      job.error, nullptr, nullptr, &oPacked);
    if (blPacked) {
        job.error.clear();  // a text packed as .qrw leaves the .qrn writer's reason behind
    }
    job.wide = blPacked && oPacked.wide;
    if (job.wide) {
        job.target = qrn::sources::wide_path(job.target);
    }
}
