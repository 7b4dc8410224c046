#pragma once
// The "监视…" / "Watch…" dialog: the watch's rules (add, enable, remove, a mask from the
// frame on show), its actions, its counters, the list of catches and the statistics of
// every measurement. Double-clicking a catch, or clicking a minimum or maximum, opens the
// history window at that frame while the history still keeps it.

#include <QDialog>
#include <QTimer>
#include <functional>

#include "watch/watch_monitor.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace glintdeck {

class WatchDialog : public QDialog {
    Q_OBJECT
  public:
    // `open_at` shows the history window at the frame the engine took at a session-clock
    // tick; false when the history no longer keeps it.
    using OpenAt = std::function<bool(uint32_t tick_ms)>;
    WatchDialog(WatchMonitor& monitor, OpenAt open_at, QWidget* parent = nullptr);

    // The handlers, public so that tests drive them without clicks.
    bool add_rule(const QString& text);  // false, with the reason shown, for a bad rule
    void add_frame_mask();
    void set_rule_enabled(int row, bool enabled);
    void remove_rule(int row);
    void refresh();
    bool open_catch(int row);
    bool open_statistic(int row, int column);

    QListWidget* rule_list() const { return rules_; }
    QTableWidget* catch_table() const { return catches_; }
    QTableWidget* statistics_table() const { return statistics_; }
    QLabel* counters_label() const { return counters_; }
    QString last_message() const { return last_message_; }

  private:
    void build();
    QWidget* build_rules();
    QWidget* build_actions();
    void fill_rules();
    void fill_catches();
    void fill_statistics();
    void show_message(const QString& text);

    WatchMonitor& monitor_;
    OpenAt open_at_;
    QListWidget* rules_ = nullptr;
    QLineEdit* rule_edit_ = nullptr;
    QDoubleSpinBox* mask_volts_ = nullptr;
    QDoubleSpinBox* mask_micros_ = nullptr;
    QLabel* counters_ = nullptr;
    QTableWidget* catches_ = nullptr;
    QTableWidget* statistics_ = nullptr;
    QTimer timer_;
    QString last_message_;
    bool filling_ = false;
};

}  // namespace glintdeck
