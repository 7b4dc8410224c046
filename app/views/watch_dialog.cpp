#include "app/views/watch_dialog.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "export/header_fields.h"
#include "watch/measure_names.h"

namespace glintdeck {

namespace {

constexpr int kRefreshMs = 500;
constexpr int kMinColumn = 2, kMaxColumn = 3;

QString number_text(double value) {
    return QString::number(value, 'g', 6);
}

}  // namespace

WatchDialog::WatchDialog(WatchMonitor& monitor, OpenAt open_at, QWidget* parent)
    : QDialog(parent), monitor_(monitor), open_at_(std::move(open_at)) {
    setObjectName("watch");
    setWindowTitle(tr("监视"));
    build();
    refresh();
    connect(&timer_, &QTimer::timeout, this, &WatchDialog::refresh);
    timer_.start(kRefreshMs);
}

void WatchDialog::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(build_rules());
    layout->addWidget(build_actions());
    counters_ = new QLabel(this);
    counters_->setObjectName("counters");
    layout->addWidget(counters_);

    catches_ = new QTableWidget(0, 5, this);
    catches_->setObjectName("catches");
    catches_->setHorizontalHeaderLabels(
        {tr("编号"), tr("时间"), tr("规则"), tr("测量值"), tr("文件夹")});
    catches_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    catches_->horizontalHeader()->setStretchLastSection(true);
    catches_->verticalHeader()->hide();
    connect(catches_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { open_catch(row); });
    layout->addWidget(new QLabel(tr("捕获（双击在历史中打开）"), this));
    layout->addWidget(catches_);

    statistics_ = new QTableWidget(2 * kMeasKindCount, 6, this);
    statistics_->setObjectName("statistics");
    statistics_->setHorizontalHeaderLabels(
        {tr("测量"), tr("次数"), tr("最小值"), tr("最大值"), tr("平均值"), tr("标准差")});
    statistics_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statistics_->verticalHeader()->hide();
    connect(statistics_, &QTableWidget::cellClicked, this,
            [this](int row, int column) { open_statistic(row, column); });
    layout->addWidget(new QLabel(tr("统计（单击最小值或最大值在历史中打开）"), this));
    layout->addWidget(statistics_);

    auto* buttons = new QHBoxLayout;
    auto* reset_counters = new QPushButton(tr("计数清零"), this);
    auto* reset_statistics = new QPushButton(tr("统计清零"), this);
    auto* close = new QPushButton(tr("关闭"), this);
    connect(reset_counters, &QPushButton::clicked, this, [this] {
        monitor_.reset_counters();
        refresh();
    });
    connect(reset_statistics, &QPushButton::clicked, this, [this] {
        monitor_.reset_statistics();
        refresh();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(reset_counters);
    buttons->addWidget(reset_statistics);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(640, 720);
}

QWidget* WatchDialog::build_rules() {
    auto* box = new QGroupBox(tr("规则"), this);
    auto* layout = new QVBoxLayout(box);
    rules_ = new QListWidget(box);
    rules_->setObjectName("rules");
    connect(rules_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_) set_rule_enabled(rules_->row(item), item->checkState() == Qt::Checked);
    });
    layout->addWidget(rules_);
    auto* add_row = new QHBoxLayout;
    rule_edit_ = new QLineEdit(box);
    rule_edit_->setObjectName("rule_text");
    rule_edit_->setPlaceholderText("FREQ CH1 < 990Hz");
    auto* add = new QPushButton(tr("添加"), box);
    auto* remove = new QPushButton(tr("删除"), box);
    connect(add, &QPushButton::clicked, this, [this] {
        if (add_rule(rule_edit_->text())) rule_edit_->clear();
    });
    connect(rule_edit_, &QLineEdit::returnPressed, add, &QPushButton::click);
    connect(remove, &QPushButton::clicked, this, [this] { remove_rule(rules_->currentRow()); });
    add_row->addWidget(rule_edit_, 1);
    add_row->addWidget(add);
    add_row->addWidget(remove);
    layout->addLayout(add_row);
    auto* mask_row = new QHBoxLayout;
    mask_volts_ = new QDoubleSpinBox(box);
    mask_volts_->setRange(0, 1000);
    mask_volts_->setDecimals(3);
    mask_volts_->setValue(0.02);
    mask_volts_->setSuffix(" V");
    mask_micros_ = new QDoubleSpinBox(box);
    mask_micros_->setRange(0, 1e6);
    mask_micros_->setValue(10);
    mask_micros_->setSuffix(" us");
    auto* mask = new QPushButton(tr("用当前帧做模板"), box);
    mask->setObjectName("frame_mask");
    connect(mask, &QPushButton::clicked, this, &WatchDialog::add_frame_mask);
    mask_row->addWidget(new QLabel(tr("容差 ±"), box));
    mask_row->addWidget(mask_volts_);
    mask_row->addWidget(mask_micros_);
    mask_row->addWidget(mask, 1);
    layout->addLayout(mask_row);
    return box;
}

QWidget* WatchDialog::build_actions() {
    auto* box = new QGroupBox(tr("动作"), this);
    auto* form = new QFormLayout(box);
    const WatchSettings& s = monitor_.settings();
    form->addRow(tr("捕获文件夹"),
                 new QLabel(s.catch_dir.empty() ? tr("（不保存，--catch-dir）")
                                                : QString::fromStdString(s.catch_dir)));
    form->addRow(tr("之前 / 之后"), new QLabel(tr("%1 秒 / %2 秒").arg(s.before_s).arg(s.after_s)));
    form->addRow(tr("最多捕获"), new QLabel(QString::number(s.catch_max)));
    form->addRow(tr("通知"), new QLabel(tr("每次捕获发送桌面通知")));
    return box;
}

bool WatchDialog::add_rule(const QString& text) {
    const std::string error = monitor_.add_rule(text.trimmed().toStdString());
    if (!error.empty()) {
        show_message(tr("规则无效：%1").arg(QString::fromStdString(error)));
        return false;
    }
    refresh();
    return true;
}

void WatchDialog::add_frame_mask() {
    const MaskTolerance tolerance{mask_volts_->value(), mask_micros_->value() * 1e-6};
    const QString text =
        tr("模板 当前帧 ±%1 V ±%2 us").arg(tolerance.volts).arg(mask_micros_->value());
    monitor_.add_mask_from_next_frame(text.toStdString(), tolerance, 0);
    refresh();
}

void WatchDialog::set_rule_enabled(int row, bool enabled) {
    if (row >= 0) monitor_.set_rule_enabled(static_cast<size_t>(row), enabled);
}

void WatchDialog::remove_rule(int row) {
    if (row < 0) return;
    monitor_.remove_rule(static_cast<size_t>(row));
    refresh();
}

void WatchDialog::refresh() {
    const WatchCounters c = monitor_.counters();
    counters_->setText(tr("已测 %1 帧，通过 %2，失败 %3；捕获 %4（不完整 %5）")
                           .arg(c.frames_tested)
                           .arg(c.frames_passed)
                           .arg(c.frames_failed)
                           .arg(c.catches)
                           .arg(c.catches_incomplete));
    fill_rules();
    fill_catches();
    fill_statistics();
}

void WatchDialog::fill_rules() {
    const auto rules = monitor_.rules();
    filling_ = true;
    if (rules_->count() != static_cast<int>(rules.size())) rules_->clear();
    for (size_t i = 0; i < rules.size(); ++i) {
        QListWidgetItem* item = rules_->item(static_cast<int>(i));
        if (item == nullptr) {
            item = new QListWidgetItem(rules_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        item->setText(QString::fromStdString(rules[i].text) +
                      (rules[i].failing ? tr("  （失败中）") : QString()));
        item->setCheckState(rules[i].enabled ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void WatchDialog::fill_catches() {
    const auto list = monitor_.catches();
    catches_->setRowCount(static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const CatchRecord& r = list[i];
        const QString folder = !r.problem.empty()
                                   ? tr("不完整：%1").arg(QString::fromStdString(r.problem))
                               : r.done ? QString::fromStdString(r.folder)
                                        : tr("等待之后的秒数…");
        const QString cells[] = {QString::number(r.number), QString::fromStdString(r.time),
                                 QString::fromStdString(r.rule), QString::fromStdString(r.value),
                                 folder};
        for (int c = 0; c < 5; ++c)
            catches_->setItem(static_cast<int>(i), c, new QTableWidgetItem(cells[c]));
    }
}

void WatchDialog::fill_statistics() {
    for (int row = 0; row < 2 * kMeasKindCount; ++row) {
        const int channel = row / kMeasKindCount + 1;
        const auto kind = static_cast<MeasKind>(row % kMeasKindCount + 1);
        const RunningStats s = monitor_.statistics(channel, kind);
        const QString unit = QString::fromUtf8(measure_unit(kind).data(),
                                               static_cast<int>(measure_unit(kind).size()));
        const QString name =
            QStringLiteral("%1 CH%2 (%3)")
                .arg(QString::fromUtf8(measure_short_name(kind).data(),
                                       static_cast<int>(measure_short_name(kind).size())))
                .arg(channel)
                .arg(unit);
        const bool any = s.count != 0;
        const QString cells[] = {name,
                                 QString::number(s.count),
                                 any ? number_text(s.min) : QString(),
                                 any ? number_text(s.max) : QString(),
                                 any ? number_text(s.mean) : QString(),
                                 any ? number_text(s.stddev()) : QString()};
        for (int c = 0; c < 6; ++c) statistics_->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
}

bool WatchDialog::open_catch(int row) {
    const auto list = monitor_.catches();
    if (row < 0 || row >= static_cast<int>(list.size())) return false;
    if (open_at_ && open_at_(list[static_cast<size_t>(row)].at.tick_ms)) return true;
    show_message(tr("历史中已不再保留这一帧。"));
    return false;
}

bool WatchDialog::open_statistic(int row, int column) {
    if (row < 0 || row >= 2 * kMeasKindCount || (column != kMinColumn && column != kMaxColumn))
        return false;
    const RunningStats s = monitor_.statistics(row / kMeasKindCount + 1,
                                               static_cast<MeasKind>(row % kMeasKindCount + 1));
    if (s.count == 0) return false;
    const FrameMoment& at = column == kMinColumn ? s.min_at : s.max_at;
    if (open_at_ && open_at_(at.tick_ms)) return true;
    show_message(tr("历史中已不再保留这一帧。"));
    return false;
}

void WatchDialog::show_message(const QString& text) {
    last_message_ = text;
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace glintdeck
