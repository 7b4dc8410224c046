#pragma once
// The words printed under the screen: when it was printed, the instrument's settings in
// words (volts a division, coupling and probe of each channel that is on, the timebase, the
// trigger) and the note typed in the print dialog. They are drawn as text, so a PDF of the
// page can be searched and copied from.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "link/state_record.h"

namespace glintdeck {

struct PrintNotes {
    QDateTime when;        // invalid: no date line
    QStringList settings;  // lines; empty without a mirrored frame
    QString note;          // empty: none
};

// Two lines: the channels, then the timebase and the trigger.
QStringList settings_in_words(const StateRecord& state);

// Every line of `notes` as printed, in order.
QStringList print_lines(const PrintNotes& notes);

}  // namespace glintdeck
