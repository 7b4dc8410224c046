#pragma once
// Runs the real glintdeck program and collects what it said.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace glintdeck::test {

struct ProgramRun {
    int exit_code = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
    qint64 elapsed_ms = 0;
};

// glintdeck with the test's environment minus every display variable.
ProgramRun run_glintdeck(const QStringList& args, int timeout_ms = 60000);
ProgramRun run_program(const QString& program, const QStringList& args,
                       const QProcessEnvironment& environment, int timeout_ms = 60000);
QString glintdeck_binary();
QProcessEnvironment headless_environment();

}  // namespace glintdeck::test
