// The desktop entry and the AppStream record, checked with the tools distributions use,
// and the version the program, its release notes and the package give.
#include <gtest/gtest.h>

#include <QImage>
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

// The text of every element `name` of the record, in order.
std::vector<std::string> texts_of(const std::string& metainfo, std::u16string_view name) {
    std::vector<std::string> texts;
    QXmlStreamReader xml(QByteArray::fromStdString(metainfo));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            texts.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements)
                                .simplified()
                                .toStdString());
    return texts;
}

// Software centres show the screenshot and the notes of each release; the screenshot is the
// window's picture of the tree, published under the project's address.
TEST(AppStream, ShowsTheWindowAndNotesOfEveryRelease) {
    const std::string metainfo = read_text(packaging_file(kMetainfo));
    const auto images = texts_of(metainfo, u"image");
    ASSERT_EQ(images.size(), 1u) << metainfo;
    EXPECT_TRUE(images[0].ends_with("/docs/window.png")) << images[0];
    EXPECT_FALSE(QImage(QString(GLINTDECK_SOURCE_DIR) + "/docs/window.png").isNull());

    const auto releases = texts_of(metainfo, u"release");
    ASSERT_FALSE(releases.empty()) << metainfo;
    for (const std::string& notes : releases) EXPECT_GT(notes.size(), 20u) << notes;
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
