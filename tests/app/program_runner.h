#pragma once
// Runs the real glintdeck program and collects what it said.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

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

// A test of the program in a fresh temporary folder, skipped when the program is not
// built. A SetUp of its own calls this one first and returns when it skipped or failed.
template <typename Base = ::testing::Test>
class ProgramFolderTest : public Base {
  protected:
    void SetUp() override {
        if (glintdeck_binary().isEmpty()) GTEST_SKIP() << "the program is not built";
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

}  // namespace glintdeck::test
