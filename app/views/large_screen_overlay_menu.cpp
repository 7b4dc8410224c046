// The large screen overlay's context-menu entries: the cursors shown, their channel,
// persistence and the reference, in both languages.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

#include "app/views/large_screen_overlay.h"

namespace glintdeck {

namespace {

// Each count is also the data of its menu entry. It must stay above 0, because 0 and -1 stand for
// the "infinite" and "off" entries.
constexpr int kPersistenceChoices[] = {1, 2, 4, 8, 16, 32, 64};
constexpr int kInfiniteChoice = 0;  // the data of the "infinite" entry
constexpr int kOffChoice = -1;

}  // namespace

// The order matters. retranslate() and sync_actions() both return at once while time_action_ is
// null, and most entries are built without a text, so they would stay blank and unchecked if
// either ran before build_menu().
void LargeScreenOverlay::add_actions(QWidget* window) {
    build_menu(window);
    retranslate();
    sync_actions();
}

// The window becomes the parent of the actions, menus and groups, so the pointers kept here last
// only as long as it does. The overlay is the context of each connection, so its destruction
// disconnects the slots.
void LargeScreenOverlay::build_menu(QWidget* window) {
    // Shows or hides both cursors of a pair at once, working on a copy that change_cursors() then
    // takes over as a whole.
    const auto toggle = [this](CursorId a, CursorId b, bool on) {
        poll();  // the newest frame's settings place new cursors
        CursorSet c = cursors_;
        // Defaults are computed only for a set not yet marked as placed; otherwise the positions
        // already in the copy are kept.
        if (!c.placed) place_default_cursors(c, frame_->state);
        c.show(a, on);
        c.show(b, on);
        change_cursors(c);
    };
    time_action_ = new QAction(window);
    time_action_->setObjectName("time_cursors");
    time_action_->setCheckable(true);
    // Connected to triggered, which setChecked() does not emit, so sync_actions() can set the
    // check marks without running the slots. The lambda holds its own copy of toggle, as the local
    // one is gone when build_menu() returns.
    connect(time_action_, &QAction::triggered, this,
            [toggle](bool on) { toggle(CursorId::t1, CursorId::t2, on); });
    level_action_ = new QAction(window);
    level_action_->setObjectName("voltage_cursors");
    level_action_->setCheckable(true);
    connect(level_action_, &QAction::triggered, this,
            [toggle](bool on) { toggle(CursorId::v1, CursorId::v2, on); });

    channel_menu_ = new QMenu(window);
    channel_group_ = new QActionGroup(window);
    for (int channel = 1; channel <= 2; ++channel) {
        QAction* a = channel_menu_->addAction(QString("CH%1").arg(channel));
        a->setObjectName(QString("cursor_channel_%1").arg(channel));
        a->setCheckable(true);
        a->setData(channel);
        channel_group_->addAction(a);
        connect(a, &QAction::triggered, this, [this, channel] {
            CursorSet c = cursors_;
            // Choosing the entry that is already checked still emits triggered; the cursors are
            // then left as they are.
            if (c.channel == channel) return;
            c.channel = channel;
            // The voltage cursors keep their places on the screen, now in the other
            // channel's volts.
            place_default_cursors(c, frame_->state);
            // A channel change must not move the time cursors. cursors_ still holds the set from
            // before the click, so both times are put back from it.
            c.time_s[0] = cursors_.time_s[0];
            c.time_s[1] = cursors_.time_s[1];
            change_cursors(c);
        });
    }
    channel_menu_action_ = channel_menu_->menuAction();

    persistence_menu_ = new QMenu(window);
    persistence_group_ = new QActionGroup(window);
    // The data alone decides an entry's object name and action: 8 gives "persistence_8" and a
    // frames mode of 8, 0 gives "persistence_infinite", -1 gives "persistence_off".
    const auto add_choice = [this](int data) {
        QAction* a = persistence_menu_->addAction(QString());
        a->setCheckable(true);
        a->setData(data);
        a->setObjectName(QString("persistence_%1")
                             .arg(data < 0    ? QString("off")
                                  : data == 0 ? QString("infinite")
                                              : QString::number(data)));
        persistence_group_->addAction(a);
        connect(a, &QAction::triggered, this, [this, data] {
            // Off and infinite pass the current frame count along, as neither entry carries one of
            // its own.
            if (data == kOffChoice)
                set_persistence(PersistenceMode::off, persistence_.frames());
            else if (data == kInfiniteChoice)
                set_persistence(PersistenceMode::infinite, persistence_.frames());
            else
                set_persistence(PersistenceMode::frames, data);
        });
    };
    add_choice(kOffChoice);
    for (int n : kPersistenceChoices) add_choice(n);
    add_choice(kInfiniteChoice);
    persistence_menu_->addSeparator();
    // Kept out of persistence_group_, whose members' data is read as a choice. This entry has no
    // data, which would read as 0 and be labelled and checked as "infinite".
    clear_persistence_action_ = persistence_menu_->addAction(QString());
    clear_persistence_action_->setObjectName("clear_persistence");
    connect(clear_persistence_action_, &QAction::triggered, this, [this] { clear_persistence(); });
    persistence_menu_action_ = persistence_menu_->menuAction();
    // Without a history there are no pictures to feed persistence, so the whole submenu is greyed
    // out.
    persistence_menu_action_->setEnabled(sources_.history != nullptr);

    reference_menu_ = new QMenu(window);
    load_reference_action_ = reference_menu_->addAction(QString());
    load_reference_action_->setObjectName("load_reference");
    connect(load_reference_action_, &QAction::triggered, this,
            [this, window] { ask_reference_file(window); });
    pin_reference_action_ = reference_menu_->addAction(QString());
    pin_reference_action_->setObjectName("pin_reference");
    connect(pin_reference_action_, &QAction::triggered, this, [this] { pin_reference(); });
    clear_reference_action_ = reference_menu_->addAction(QString());
    clear_reference_action_->setObjectName("clear_reference");
    connect(clear_reference_action_, &QAction::triggered, this, [this] { clear_reference(); });
    reference_menu_action_ = reference_menu_->menuAction();

    auto* separator = new QAction(window);
    separator->setSeparator(true);
    // The window builds its context menu from its list of actions, in this order. The separator
    // sets these entries off from those the window added earlier, such as full screen.
    window->addActions({separator, time_action_, level_action_, channel_menu_action_,
                        persistence_menu_action_, reference_menu_action_});
}

void LargeScreenOverlay::retranslate() {
    if (time_action_ == nullptr) return;
    time_action_->setText(tr("时间光标"));
    level_action_->setText(tr("电压光标"));
    channel_menu_->setTitle(tr("光标通道"));
    persistence_menu_->setTitle(tr("余辉"));
    // Labels follow from each entry's data, so the list of counts can change without touching this
    // loop; 8 becomes "8 帧".
    for (QAction* a : persistence_group_->actions()) {
        const int data = a->data().toInt();
        a->setText(data == kOffChoice        ? tr("关")
                   : data == kInfiniteChoice ? tr("无限")
                                             : tr("%n 帧", nullptr, data));
    }
    clear_persistence_action_->setText(tr("清除余辉"));
    reference_menu_->setTitle(tr("参考波形"));
    load_reference_action_->setText(tr("载入 CSV…"));
    pin_reference_action_->setText(tr("固定当前帧"));
    clear_reference_action_->setText(tr("清除参考"));
}

// Sets the check marks from cursors_ and persistence_, so they also follow changes made outside
// the menu once this is called.
void LargeScreenOverlay::sync_actions() {
    if (time_action_ == nullptr) return;
    // One visible cursor is enough to check the entry. With only t2 shown, a click therefore
    // unchecks it and hides the pair.
    time_action_->setChecked(cursors_.is_shown(CursorId::t1) || cursors_.is_shown(CursorId::t2));
    level_action_->setChecked(cursors_.is_shown(CursorId::v1) || cursors_.is_shown(CursorId::v2));
    for (QAction* a : channel_group_->actions())
        a->setChecked(a->data().toInt() == cursors_.channel);
    // Turns the mode back into the data used by add_choice(): frames mode with 16 gives 16. A
    // count that is not offered matches no entry and leaves them all unchecked.
    const int current = persistence_.mode() == PersistenceMode::off        ? kOffChoice
                        : persistence_.mode() == PersistenceMode::infinite ? kInfiniteChoice
                                                                           : persistence_.frames();
    for (QAction* a : persistence_group_->actions()) a->setChecked(a->data().toInt() == current);
}

}  // namespace glintdeck
