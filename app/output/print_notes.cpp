/*
 * Makes the lines of text printed with the screen. settings_in_words looks up the named fields of
 * a state record and joins them into two lines; print_lines sets the given settings lines between
 * the date and the note, either of which may be absent.
 */
#include "app/output/print_notes.h"

#include <QCoreApplication>
#include <map>
#include <string>

#include "export/header_fields.h"

namespace glintdeck {

namespace {

QString tr_page(const char* text) {
    return QCoreApplication::translate("glintdeck::PrintNotes", text);
}

}  // namespace

QStringList settings_in_words(const StateRecord& state) {
    std::map<std::string, std::string> f;
    for (const auto& [key, value] : settings_fields(state)) f[key] = value;
    // operator[] adds an empty string for an absent key, so a missing setting prints as a blank.
    const auto field = [&](const std::string& key) { return QString::fromStdString(f[key]); };
    QStringList channels;
    for (const std::string ch : {"ch1", "ch2"}) {
        if (f[ch] != "on") continue;
        channels << QString("%1: %2/div, %3, %4 %5")
                        .arg(QString::fromStdString(ch).toUpper(), field(ch + "_volts_per_div"),
                             field(ch + "_coupling"), tr_page("探头"), field(ch + "_probe"));
    }
    QStringList trigger;
    // count is asked before f[key] can insert the key; skipping empty fields avoids stray commas.
    for (const char* key : {"trigger_type", "trigger_source", "trigger_mode", "trigger_edge",
                            "trigger_polarity", "trigger_level"})
        if (f.count(key) != 0 && !f[key].empty()) trigger << field(key);
    // With both channels off the first line is empty but still there, so the result keeps two
    // lines.
    return {channels.join("    "),
            tr_page("时基 %1    触发 %2").arg(field("timebase"), trigger.join(", "))};
}

QStringList print_lines(const PrintNotes& notes) {
    QStringList lines;
    if (notes.when.isValid())
        lines << tr_page("KR-730  打印于 %1").arg(notes.when.toString("yyyy-MM-dd hh:mm:ss"));
    lines << notes.settings;
    if (!notes.note.trimmed().isEmpty()) lines << tr_page("备注：%1").arg(notes.note.trimmed());
    return lines;
}

}  // namespace glintdeck
