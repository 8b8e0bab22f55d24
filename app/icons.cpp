// quirn32_icons OUTDIR NAME: writes the reader's icon into the hicolor theme under OUTDIR,
// as OUTDIR/hicolor/scalable/apps/NAME.svg and OUTDIR/hicolor/SxS/apps/NAME.png.
// quirn32_icons --pixels FILE: writes the window's sizes of the icon, built into the reader.
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>

#include "look/icon.h"

namespace {

int write_window_pixels(const char* cszFile) {
    QFile file(QFile::decodeName(cszFile));
    const QByteArray pixels = app_icon_window_pixels();
    // The file object buffers what it is given, so a full disk may only show up at the flush.
    // Checking open, size and flush in one chain makes each of them end in exit status 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(pixels) != pixels.size() || !file.flush()) {
        std::fprintf(stderr, "quirn32_icons: cannot write %s\n", cszFile);
        return 1;
    }
    return 0;
}

}  // namespace

// Exit status: 0 when everything was written, 1 when a write failed, 2 for a wrong argument count.
// The option is tested first, so "--pixels" is never taken for an OUTDIR.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--pixels") == 0) {
        return write_window_pixels(argv[2]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: quirn32_icons OUTDIR NAME | quirn32_icons --pixels FILE\n");
        return 2;
    }
    const QString strRoot = QFile::decodeName(argv[1]) + QStringLiteral("/hicolor/");
    const QString strName = QFile::decodeName(argv[2]);
    const QString strScalable = strRoot + QStringLiteral("scalable/apps/");
    QFile svg(strScalable + strName + QStringLiteral(".svg"));
    bool blOk = QDir().mkpath(strScalable) && svg.open(QIODevice::WriteOnly) &&
                svg.write(app_icon_svg()) == app_icon_svg().size();
    svg.close();
    // The argument replaces both %1 at once: 48 gives "48x48/apps/".
    for (int iSize : {16, 32, 48, 64, 128, 256}) {
        const QString strDir = strRoot + QStringLiteral("%1x%1/apps/").arg(iSize);
        // After a failure the remaining sizes are skipped, and the single message below reports
        // it.
        blOk = blOk && QDir().mkpath(strDir) &&
               app_icon_image(iSize).save(strDir + strName + QStringLiteral(".png"), "PNG");
    }
    if (!blOk) {
        std::fprintf(stderr, "quirn32_icons: cannot write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
