// The desktop entry and the AppStream record, checked with the tools distributions use,
// and the version the program, its release notes and the package give.
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <regex>

#include "listed_options.h"

namespace glintdeck::test {
namespace {

const QString kMetainfo = "example.glintdeck.glintdeck.metainfo.xml";

TEST(DesktopEntry, ValidatesAndItsCommandsUseOptionsOfHelp) {
    const QString entry = packaging_file("glintdeck.desktop");
    const ProgramRun run = run_tool("desktop-file-validate", {entry});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.toStdString() + run.err.toStdString(), "");

    const std::string text = read_text(entry);
    EXPECT_NE(text.find("[Desktop Action Demo]\nName=Demo\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=glintdeck --demo\n"), std::string::npos) << text;
    // An option renamed in the program must not leave the menu with a command that fails.
    const auto help = names_of(help_options());
    static const std::regex option("\\s(--[a-z0-9-]+)");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        EXPECT_TRUE(help.contains((*it)[1].str())) << (*it)[1].str();
}

TEST(AppStream, MetainfoValidates) {
    const ProgramRun run =
        run_tool("appstreamcli", {"validate", "--no-net", "--no-color", packaging_file(kMetainfo)});
    EXPECT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
}

// The releases are listed newest first.
std::string newest_release(const std::string& metainfo) {
    QXmlStreamReader xml(QByteArray::fromStdString(metainfo));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"release")
            return xml.attributes().value("version").toString().toStdString();
    return {};
}

TEST(AppStream, ReleaseNotesAndPackageCarryTheProgramsVersion) {
    const ProgramRun run = run_glintdeck({"--version"});
    ASSERT_EQ(run.exit_code, 0);
    const std::string version = run.out.trimmed().toStdString().substr(sizeof("glintdeck"));

    EXPECT_EQ(newest_release(read_text(packaging_file(kMetainfo))), version)
        << "the newest <release> of " << kMetainfo.toStdString();
    std::smatch m;
    const std::string changelog = read_text(QString(GLINTDECK_SOURCE_DIR) + "/debian/changelog");
    ASSERT_TRUE(std::regex_search(changelog, m, std::regex("^glintdeck \\(([^)-]+)")));
    EXPECT_EQ(m[1].str(), version) << "the newest entry of debian/changelog";
}

}  // namespace
}  // namespace glintdeck::test
