/*
 * Chooses the dialog font from the installed families and measures the base units that dialog
 * templates are converted with.
 */
#include "app/views/dialog_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include "app/views/dialog_template.h"

namespace glintdeck {

namespace {

// SimSun's own name first, then its Latin name, then the fonts Debian ships.
constexpr const char* kFamilies[] = {kDialogFontFamily,     "SimSun",           "NSimSun",
                                     "WenQuanYi Micro Hei", "Noto Sans CJK SC", "AR PL UMing CN",
                                     "Droid Sans Fallback"};

QString installed_family() {
    const QStringList installed = QFontDatabase::families();
    // The order of the list decides: the first name that is installed wins, whatever its letter
    // case.
    for (const char* family : kFamilies) {
        if (installed.contains(QString::fromUtf8(family), Qt::CaseInsensitive))
            return QString::fromUtf8(family);
    }
    return {};
}

}  // namespace

QFont dialog_font() {
    QFont font;
    const QString family = installed_family();
    // With none of the families installed, the application's default family stays and only the
    // size is set.
    if (!family.isEmpty()) font.setFamily(family);
    font.setPointSize(kDialogFontPoints);
    return font;
}

BaseUnits dialog_base_units(const QFont& font) {
    const QFontMetrics metrics(font);
    // The width of the whole letter string is passed on, not an average. The explicit length means
    // the letters need no terminator.
    const int letters = metrics.horizontalAdvance(QString::fromLatin1(
        kBaseUnitLetters.data(), static_cast<qsizetype>(kBaseUnitLetters.size())));
    return base_units_from(letters, metrics.height());
}

}  // namespace glintdeck
