// Writes the application icon files (glintdeck-<size>.png, glintdeck.svg) into the folder
// given.
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "app/icon_files.h"

int main(int argc, char** argv) {
    // Must be set before QGuiApplication is made, which picks its platform then; offscreen lets
    // the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: glintdeck_icon_generator FOLDER\n");
        return 2;
    }
    QString error;
    // Exit status 1 means a file failed, 2 wrong usage.
    if (!glintdeck::write_app_icon_files(QString::fromLocal8Bit(argv[1]), error)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
