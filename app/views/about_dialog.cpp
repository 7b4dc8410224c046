/*
 * Lays out the modal about box at fixed pixel positions converted from a template in dialog units.
 * The font is set first because the base units are measured from it, and the box and its controls
 * are then all placed with those units.
 */
#include "app/views/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "app/views/app_icon.h"
#include "app/views/dialog_font.h"
#include "app/views/dialog_template.h"

namespace glintdeck {

namespace {

QRect to_qrect(PixelRect r) {
    return {r.x, r.y, r.w, r.h};
}

constexpr int kIconPixels = 32;  // a dialog's icon control shows the icon at its own size

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("100");
    setWindowTitle(tr(kAboutCaption));
    setModal(true);
    setFont(dialog_font());
    const BaseUnits units = dialog_base_units(font());
    const PixelRect size = dlu_to_pixels(kAboutDialogSize, units);
    setFixedSize(size.w, size.h);

    // The dialog is the parent of each control and deletes them with itself.
    auto* icon = new QLabel(this);
    const PixelRect icon_at = dlu_to_pixels(kAboutIconRect, units);
    // Only the position comes from the template; its width and height are not used.
    icon->setGeometry(icon_at.x, icon_at.y, kIconPixels, kIconPixels);
    icon->setPixmap(app_icon().pixmap(kIconPixels, kIconPixels));

    auto* text = new QLabel(tr(kAboutText).arg(GLINTDECK_VERSION), this);
    text->setGeometry(to_qrect(dlu_to_pixels(kAboutTextRect, units)));

    auto* credits = new QLabel(tr(kAboutCreditsText), this);
    credits->setObjectName("credits");
    credits->setGeometry(to_qrect(dlu_to_pixels(kAboutCreditsRect, units)));
    credits->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* ok = new QPushButton(tr(kAboutOkText), this);
    ok->setObjectName("1");
    // Return presses the default button, which closes the box through accept.
    ok->setDefault(true);
    ok->setGeometry(to_qrect(dlu_to_pixels(kAboutOkRect, units)));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace glintdeck
