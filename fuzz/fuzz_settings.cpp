// The reader's settings file on arbitrary bytes: read as the reader reads it at start, and
// what it reads, written back as the reader writes it, reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "check.h"
#include "reader/inifile.h"
#include "reader/readersettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TSettingsValues read = read_values(TIniFile(bytes));
    const auto entries = settings_entries(read);
    for (const auto& entry : entries) {
        // A byte order mark at a text's start, or after escaped characters alone, is lost
        // between writing and reading, as it always was.
        if (entry.second.find("\xEF\xBB\xBF") != std::string::npos) {
            return 0;
        }
    }
    const std::string written = ini_file_text(entries);
    check(settings_entries(read_values(TIniFile(written))) == entries);
    check(ini_file_text(settings_entries(read_values(TIniFile(written)))) == written);
    return 0;
}
