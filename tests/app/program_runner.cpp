/*
 * Runs a program until it ends or a time limit passes and gathers its exit code, output and
 * elapsed time; run_glintdeck does so for the built binary, with the display variables removed.
 */
#include "program_runner.h"

#include <QElapsedTimer>
#include <QProcess>

namespace glintdeck::test {

QString glintdeck_binary() {
#ifdef GLINTDECK_BINARY
    return QString::fromUtf8(GLINTDECK_BINARY);
#else
    return {};
#endif
}

QProcessEnvironment headless_environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    return env;
}

ProgramRun run_program(const QString& program, const QStringList& args,
                       const QProcessEnvironment& environment, int timeout_ms) {
    ProgramRun run;
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    // A program that cannot be started leaves the result at its defaults.
    if (!process.waitForStarted(10000)) return run;
    run.finished = process.waitForFinished(timeout_ms);
    if (!run.finished) {
        process.kill();
        // Waits for the killed process to be gone, so that its exit status and remaining output
        // can be read.
        process.waitForFinished(5000);
    }
    run.elapsed_ms = clock.elapsed();
    // A crash or kill has no exit code of its own and is reported as -1.
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

ProgramRun run_glintdeck(const QStringList& args, int timeout_ms) {
    return run_program(glintdeck_binary(), args, headless_environment(), timeout_ms);
}

}  // namespace glintdeck::test
