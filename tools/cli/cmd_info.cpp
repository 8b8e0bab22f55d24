// qrn info TEXT
#include <cstdio>

#include "charset/cp1252.h"
#include "commands.h"
#include "options.h"
#include "output.h"
#include "qrntext.h"
#include "textfind.h"

namespace qrn::cli {
namespace {

// What the reader's text store holds in memory for the open text; 0 when it cannot open it.
unsigned long store_memory(const std::string& path, std::size_t file_size) {
    TQuirnTextData* text =
        new (std::nothrow) TQuirnTextData(path.c_str(), static_cast<ulong32>(file_size));
    if (!text) {
        return 0;
    }
    text->lock();
    const unsigned long size = text->part_count() ? text->mem_size() : 0;
    text->unlock();
    delete text;
    return size;
}

}  // namespace

int run_info(const Command& self, const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    if (const std::optional<int> done = Options().parse(self, args, operands)) {
        return *done;
    }
    if (operands.size() != 1) {
        return usage_error(self, operands.empty() ? "expected TEXT" : "too many arguments");
    }
    OpenText text;
    std::string error;
    if (!open_text(operands[0], text, error, Codes::kCheck)) {
        return input_error(self, error);
    }
    const QrnView& v = text.view();
    Output out;
    auto field = [&out](const char* label, const std::string& value) {
        char head[32];
        std::snprintf(head, sizeof head, "%-12s ", label);
        out.append(head + value + "\n");
    };
    auto list = [](const std::vector<std::string_view>& names) {
        std::string s;
        for (std::size_t i = 0; i < names.size(); ++i) {
            s += (i ? ", " : "") + cp1252_to_display(names[i]);
        }
        return s;
    };
    field("file:", utf8_for_display(text.path()));
    field("name:", cp1252_to_display(v.name()));
    field("copyright:", cp1252_to_display(v.copyright()));
    for (std::size_t i = 2; i < v.misc.size(); ++i) {
        field("extra:", cp1252_to_display(v.misc[i]));
    }
    field("parts:", std::to_string(v.part_count()) + " (" + list(v.part_names) + ")");
    field("books:", std::to_string(v.book_count()));
    field("chapters:", std::to_string(v.chapter_count()));
    field("verses:", std::to_string(v.verse_count()));
    field("words:", std::to_string(v.code_count));
    field("dictionary:", std::to_string(v.words.size()) + " distinct words, " +
                             std::to_string(v.words_bytes) + " bytes");
    field("word data:", std::to_string(v.word_data.size()) + " bytes, longest verse " +
                            std::to_string(v.longest_verse));
    field("file size:", std::to_string(v.bytes.size()) + " bytes");
    const unsigned long memory = store_memory(text.path(), v.bytes.size());
    field("memory:", memory ? std::to_string(memory) + " bytes held by the reader when open"
                            : std::string("unknown (the reader cannot open it)"));
    return out.finish(self, kExitOk);
}

}  // namespace qrn::cli
