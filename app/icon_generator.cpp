// Writes the application icon as glintdeck-<size>.png into the folder given.
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "app/app_icon.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: glintdeck_icon_generator FOLDER\n");
        return 2;
    }
    for (int size : {48, 128, 256}) {
        const QString path =
            QString("%1/glintdeck-%2.png").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!glintdeck::draw_app_icon(size).save(path, "png")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
