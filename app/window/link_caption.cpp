/*
 * Reduces the instrument's presence, the link mode and the time without an answer to one case,
 * then puts that case into words. Presence decides first, and the mode counts only once the
 * instrument is open. The texts are looked up on each call, so they follow the language installed
 * at that moment.
 */
#include "app/window/link_caption.h"

#include <QCoreApplication>

#include "app/views/dialog_template.h"
#include "link/usb_link.h"

namespace glintdeck {

LinkCase link_case(InstrumentPresence presence, int32_t link_mode, uint32_t ms_without_answer) {
    switch (presence) {
        case InstrumentPresence::not_found:
            return LinkCase::no_instrument;
        case InstrumentPresence::not_permitted:
            return LinkCase::not_permitted;
        case InstrumentPresence::busy:
            return LinkCase::busy;
        case InstrumentPresence::unusable:
            return LinkCase::unusable;
        case InstrumentPresence::open:
            break;
    }
    // Tested before the mode, since a stalled link can still have the synchronised mode and would
    // otherwise be shown as such.
    if (link_stalled(link_mode, ms_without_answer)) return LinkCase::no_answer;
    if (link_mode == kSynchronised) return LinkCase::synchronised;
    // Any mode other than synchronised or offline counts as online.
    return link_mode == kOffline ? LinkCase::offline : LinkCase::online;
}

QString link_case_text(LinkCase link, uint32_t seconds) {
    // Spelt out in each case, so that lupdate finds the texts under their context.
    switch (link) {
        case LinkCase::no_instrument:
            return QCoreApplication::translate("LinkCaption", "未找到 KR-730");
        case LinkCase::not_permitted:
            return QCoreApplication::translate(
                "LinkCaption",
                "找到 KR-730，但无权访问：请安装 udev 规则 60-glintdeck.rules，"
                "然后重新插入仪器");
        case LinkCase::busy:
            return QCoreApplication::translate("LinkCaption", "找到 KR-730，但它被其他程序占用");
        case LinkCase::unusable:
            return QCoreApplication::translate("LinkCaption", "找到 KR-730，但无法打开");
        case LinkCase::offline:
            return QCoreApplication::translate("LinkCaption", "脱机");
        case LinkCase::online:
            return QCoreApplication::translate("LinkCaption", "联机");
        case LinkCase::synchronised:
            return QCoreApplication::translate("LinkCaption", "同步");
        case LinkCase::no_answer:
            // The number is filled in after translation, so a translation may place it anywhere.
            // With 12500 ms of silence the window passes 12500 / 1000 = 12.
            return QCoreApplication::translate("LinkCaption", "%1 秒无应答").arg(seconds);
    }
    // Reached only by a value outside the enumeration; the caption then ends after its dash.
    return {};
}

QString window_caption(LinkCase link, uint32_t seconds) {
    return QString::fromUtf8(kMainDialogCaption) + " - " + link_case_text(link, seconds);
}

}  // namespace glintdeck
