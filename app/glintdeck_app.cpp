/*
 * Gives Qt the program's name, version and icon, then runs the panel window as a modal dialog that
 * lives only inside run().
 */
#include "app/glintdeck_app.h"

#include "app/app_icon.h"
#include "app/main_window.h"

namespace glintdeck {

CglintdeckApp::CglintdeckApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("glintdeck");
    setApplicationVersion(GLINTDECK_VERSION);
    setDesktopFileName("glintdeck");
    setWindowIcon(app_icon());
}

int CglintdeckApp::run(PanelBackend& backend) {
    CglintdeckDlg dialog(backend);
    dialog.exec();
    return 0;
}

}  // namespace glintdeck
