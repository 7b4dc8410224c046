<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>LinkCaption</name>
    <message>
        <source>未找到 KR-730</source>
        <translation>no KR-730 found</translation>
    </message>
    <message>
        <source>找到 KR-730，但无权访问：请安装 udev 规则 60-glintdeck.rules，然后重新插入仪器</source>
        <translation>KR-730 found, but access is denied: install the udev rule 60-glintdeck.rules, then plug the instrument in again</translation>
    </message>
    <message>
        <source>找到 KR-730，但它被其他程序占用</source>
        <translation>KR-730 found, but another program holds it</translation>
    </message>
    <message>
        <source>找到 KR-730，但无法打开</source>
        <translation>KR-730 found, but it cannot be opened</translation>
    </message>
    <message>
        <source>脱机</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>联机</source>
        <translation>online</translation>
    </message>
    <message>
        <source>同步</source>
        <translation>synchronised</translation>
    </message>
    <message>
        <source>%1 秒无应答</source>
        <translation>no answer for %1 s</translation>
    </message>
</context>
<context>
    <name>glintdeck::AboutDialog</name>
    <message>
        <source>glintdeck %1 版</source>
        <translation>glintdeck version %1</translation>
    </message>
    <message>
        <source>关于 glintdeck</source>
        <translation>About glintdeck</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>许可证：GPL-3.0-or-later
字形：misc-fixed，GNU Unifont</source>
        <translation>Licence: GPL-3.0-or-later
Glyphs: misc-fixed, GNU Unifont</translation>
    </message>
</context>
<context>
    <name>glintdeck::CatchNotifier</name>
    <message>
        <source>glintdeck：捕获 %1</source>
        <translation>glintdeck: catch %1</translation>
    </message>
    <message>
        <source>不完整：%1</source>
        <translation>incomplete: %1</translation>
    </message>
</context>
<context>
    <name>glintdeck::HistoryWindow</name>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>◀ 上一帧</source>
        <translation>◀ Previous Frame</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>下一帧 ▶</source>
        <translation>Next Frame ▶</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>标记起点</source>
        <translation>Mark Start</translation>
    </message>
    <message>
        <source>标记终点</source>
        <translation>Mark End</translation>
    </message>
    <message>
        <source>保存图片…</source>
        <translation>Save Picture…</translation>
    </message>
    <message>
        <source>导出数据…</source>
        <translation>Export Data…</translation>
    </message>
    <message>
        <source>保存全部捕获…</source>
        <translation>Save Whole Capture…</translation>
    </message>
    <message>
        <source>保存标记段…</source>
        <translation>Save Marked Span…</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>还没有历史</source>
        <translation>No history yet</translation>
    </message>
    <message>
        <source>%1  第 %2 帧  (保留 %3 秒)%4</source>
        <translation>%1  frame %2  (%3 s kept)%4</translation>
    </message>
    <message>
        <source>  实时</source>
        <translation>  live</translation>
    </message>
    <message>
        <source>还没有波形</source>
        <translation>No waveform yet</translation>
    </message>
    <message>
        <source>请先在保留的时间内依次标记起点和终点</source>
        <translation>First mark a start and then an end within the kept time</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Picture</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export Data</translation>
    </message>
    <message>
        <source>保存捕获</source>
        <translation>Save Capture</translation>
    </message>
</context>
<context>
    <name>glintdeck::LargeScreenOverlay</name>
    <message>
        <source>文件太大，不是本程序导出的 CSV</source>
        <translation>The file is too large to be a CSV export of this program</translation>
    </message>
    <message>
        <source>载入参考波形</source>
        <translation>Load Reference</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv);;所有文件 (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>无法载入 %1：%2</source>
        <translation>Cannot load %1: %2</translation>
    </message>
    <message>
        <source>时间光标</source>
        <translation>Time Cursors</translation>
    </message>
    <message>
        <source>电压光标</source>
        <translation>Voltage Cursors</translation>
    </message>
    <message>
        <source>光标通道</source>
        <translation>Cursor Channel</translation>
    </message>
    <message>
        <source>余辉</source>
        <translation>Persistence</translation>
    </message>
    <message>
        <source>关</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>无限</source>
        <translation>Infinite</translation>
    </message>
    <message numerus="yes">
        <source>%n 帧</source>
        <translation>
            <numerusform>%n frame</numerusform>
            <numerusform>%n frames</numerusform>
        </translation>
    </message>
    <message>
        <source>清除余辉</source>
        <translation>Clear Persistence</translation>
    </message>
    <message>
        <source>参考波形</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>载入 CSV…</source>
        <translation>Load CSV…</translation>
    </message>
    <message>
        <source>固定当前帧</source>
        <translation>Pin Current Frame</translation>
    </message>
    <message>
        <source>清除参考</source>
        <translation>Clear Reference</translation>
    </message>
</context>
<context>
    <name>glintdeck::MainWindow</name>
    <message>
        <source>监视 %1/%2，捕获 %3</source>
        <translation>Watch %1/%2, caught %3</translation>
    </message>
    <message>
        <source>监视规则：%1 帧中 %2 帧不合格，%3 次捕获；右键菜单“监视”打开详情</source>
        <translation>Watch rules: %2 of %1 frames failed, %3 catches; the context menu’s “Watch” shows the details</translation>
    </message>
    <message>
        <source>监视(&amp;W)...</source>
        <translation>&amp;Watch...</translation>
    </message>
    <message>
        <source>印在屏幕下方，可不填</source>
        <translation>Printed under the screen; may stay empty</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export Data</translation>
    </message>
    <message>
        <source>录制已停止</source>
        <translation>Recording stopped</translation>
    </message>
    <message>
        <source>录制到 %1 已停止（%2）</source>
        <translation>The recording to %1 has stopped (%2)</translation>
    </message>
    <message>
        <source>● 录制 %1 (%2)</source>
        <translation>● Recording %1 (%2)</translation>
    </message>
    <message>
        <source>与仪器的通信正录制到 %1（--record），结束程序时关闭</source>
        <translation>The exchanges with the instrument are being recorded to %1 (--record); the file is closed when the program ends</translation>
    </message>
    <message>
        <source>测量记录 %1</source>
        <translation>Measurement log %1</translation>
    </message>
    <message>
        <source>每个新波形的测量值写入 %1；右键菜单“测量记录”停止</source>
        <translation>The measurements of every new waveform go to %1; the context menu’s “Measurement Log” stops the log</translation>
    </message>
    <message>
        <source>历史 %1 秒</source>
        <translation>History %1 s</translation>
    </message>
    <message>
        <source>最近的屏幕保留在内存中（最多 %1）：Ctrl+H 打开历史窗口</source>
        <translation>The latest screens are kept in memory (at most %1): Ctrl+H opens the history window</translation>
    </message>
    <message>
        <source>SCPI :%1 (%2)</source>
        <translation>SCPI :%1 (%2)</translation>
    </message>
    <message>
        <source>SCPI 服务器在端口 %1 上监听（--listen），现有 %2 个客户端连接</source>
        <translation>The SCPI server listens on port %1 (--listen); %2 clients are connected</translation>
    </message>
    <message>
        <source>帧 %1</source>
        <translation>Frames %1</translation>
    </message>
    <message>
        <source>每个新波形写入 %1（--export-frames），结束程序时关闭</source>
        <translation>Every new waveform goes to %1 (--export-frames); the file is closed when the program ends</translation>
    </message>
    <message>
        <source>测量 %1</source>
        <translation>Measurements %1</translation>
    </message>
    <message>
        <source>每个新波形的测量值写入 %1（--log-measurements），结束程序时关闭</source>
        <translation>The measurements of every new waveform go to %1 (--log-measurements); the file is closed when the program ends</translation>
    </message>
    <message>
        <source>大屏幕(&amp;B)</source>
        <translation>&amp;Large Screen</translation>
    </message>
    <message>
        <source>像素精确(&amp;E)</source>
        <translation>&amp;Exact Pixels</translation>
    </message>
    <message>
        <source>历史(&amp;H)...</source>
        <translation>&amp;History...</translation>
    </message>
    <message>
        <source>导出数据(&amp;D)...</source>
        <translation>Export &amp;Data...</translation>
    </message>
    <message>
        <source>测量记录(&amp;M)</source>
        <translation>&amp;Measurement Log</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>联机</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>同步</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>存为文件</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>KR-730数字示波器</source>
        <translation>KR-730 Digital Oscilloscope</translation>
    </message>
    <message>
        <source>关于 glintdeck(&amp;A)...</source>
        <translation>&amp;About glintdeck...</translation>
    </message>
    <message>
        <source>CH1 垂直位置</source>
        <translation>CH1 position</translation>
    </message>
    <message>
        <source>CH1 伏/格</source>
        <translation>CH1 volts per division</translation>
    </message>
    <message>
        <source>CH2 垂直位置</source>
        <translation>CH2 position</translation>
    </message>
    <message>
        <source>CH2 伏/格</source>
        <translation>CH2 volts per division</translation>
    </message>
    <message>
        <source>触发电平</source>
        <translation>Trigger level</translation>
    </message>
    <message>
        <source>水平位置</source>
        <translation>Horizontal position</translation>
    </message>
    <message>
        <source>时基（秒/格）</source>
        <translation>Time per division</translation>
    </message>
    <message>
        <source>比例：</source>
        <translation>Scale:</translation>
    </message>
    <message>
        <source>已存为 %1</source>
        <translation>Saved as %1</translation>
    </message>
    <message>
        <source>关闭窗口，结束程序 (Ctrl+Q)</source>
        <translation>Close the window and quit (Ctrl+Q)</translation>
    </message>
    <message>
        <source>指示灯：仪器应答时亮</source>
        <translation>Indicator: on while the instrument answers</translation>
    </message>
    <message>
        <source>指示灯：同步显示仪器屏幕时亮</source>
        <translation>Indicator: on while the instrument&apos;s screen is mirrored</translation>
    </message>
    <message>
        <source>把屏幕存为图片文件 (Ctrl+S)；不问直接存：Ctrl+Shift+S</source>
        <translation>Save the screen as a picture file (Ctrl+S); save at once without asking: Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>打印屏幕 (Ctrl+P)</source>
        <translation>Print the screen (Ctrl+P)</translation>
    </message>
    <message>
        <source>仪器屏幕。双击或 F11：大屏幕；Ctrl+C：复制；右击：菜单</source>
        <translation>The instrument&apos;s screen. Double-click or F11: large screen; Ctrl+C: copy; right-click: menu</translation>
    </message>
    <message>
        <source>存为文件(&amp;S)...</source>
        <translation>&amp;Save As...</translation>
    </message>
    <message>
        <source>快速保存(&amp;Q)</source>
        <translation>&amp;Quick Save</translation>
    </message>
    <message>
        <source>复制屏幕(&amp;C)</source>
        <translation>&amp;Copy Screen</translation>
    </message>
    <message>
        <source>打印(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>大屏幕</source>
        <translation>&amp;Large Screen</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>&amp;Full Screen</translation>
    </message>
    <message>
        <source>语言(&amp;L)</source>
        <translation>Lan&amp;guage</translation>
    </message>
    <message>
        <source>跟随桌面</source>
        <translation>As the &amp;Desktop</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>%1 键（快捷键 %2）</source>
        <translation>%1 key (shortcut %2)</translation>
    </message>
    <message>
        <source>。仪器屏幕的语言是仪器自己的设置：按 DISPLAY，再按 F1。</source>
        <translation>. The mirrored screen&apos;s language is the instrument&apos;s own setting: press DISPLAY, then F1.</translation>
    </message>
    <message>
        <source>%1：用箭头、滚轮或拖动来旋转</source>
        <translation>%1: turn with the arrows, the wheel or a drag</translation>
    </message>
    <message>
        <source>KR-730 大屏幕</source>
        <translation>KR-730 Large Screen</translation>
    </message>
    <message>
        <source>按整数倍放大保存，每个像素成为一个方块（最近邻）</source>
        <translation>Save enlarged by a whole factor, every pixel a square block (nearest neighbour)</translation>
    </message>
    <message>
        <source>录制已停止：
%1</source>
        <translation>Recording stopped:
%1</translation>
    </message>
    <message>
        <source>导出数据…</source>
        <translation>Export Data…</translation>
    </message>
    <message>
        <source>测量记录</source>
        <translation>Measurement Log</translation>
    </message>
    <message>
        <source>还没有波形</source>
        <translation>No waveform yet</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>监视…</source>
        <translation>Watch…</translation>
    </message>
    <message>
        <source>带叠加层（光标、读数、余辉、参考）</source>
        <translation>With overlays (cursors, readouts, persistence, reference)</translation>
    </message>
</context>
<context>
    <name>glintdeck::SaveFileDialog</name>
    <message>
        <source>确认另存为</source>
        <translation>Confirm Save As</translation>
    </message>
    <message>
        <source>%1 已存在。
要替换它吗?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>glintdeck::PrintNotes</name>
    <message>
        <source>探头</source>
        <translation>probe</translation>
    </message>
    <message>
        <source>时基 %1    触发 %2</source>
        <translation>Timebase %1    Trigger %2</translation>
    </message>
    <message>
        <source>KR-730  打印于 %1</source>
        <translation>KR-730  printed %1</translation>
    </message>
    <message>
        <source>备注：%1</source>
        <translation>Note: %1</translation>
    </message>
</context>
<context>
    <name>glintdeck::WatchDialog</name>
    <message>
        <source>监视</source>
        <translation>Watch</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Rules</translation>
    </message>
    <message>
        <source>测量值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>捕获（双击在历史中打开）</source>
        <translation>Catches (double-click to open in the history)</translation>
    </message>
    <message>
        <source>测量</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>平均值</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>标准差</source>
        <translation>Std. deviation</translation>
    </message>
    <message>
        <source>统计（单击最小值或最大值在历史中打开）</source>
        <translation>Statistics (click a minimum or maximum to open it in the history)</translation>
    </message>
    <message>
        <source>计数清零</source>
        <translation>Reset counters</translation>
    </message>
    <message>
        <source>统计清零</source>
        <translation>Reset statistics</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>用当前帧做模板</source>
        <translation>Mask from this frame</translation>
    </message>
    <message>
        <source>容差 ±</source>
        <translation>Tolerance ±</translation>
    </message>
    <message>
        <source>动作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>捕获文件夹</source>
        <translation>Catch folder</translation>
    </message>
    <message>
        <source>（不保存，--catch-dir）</source>
        <translation>(none kept; --catch-dir)</translation>
    </message>
    <message>
        <source>之前 / 之后</source>
        <translation>Before / after</translation>
    </message>
    <message>
        <source>%1 秒 / %2 秒</source>
        <translation>%1 s / %2 s</translation>
    </message>
    <message>
        <source>最多捕获</source>
        <translation>At most</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Notification</translation>
    </message>
    <message>
        <source>每次捕获发送桌面通知</source>
        <translation>a desktop notification for every catch</translation>
    </message>
    <message>
        <source>规则无效：%1</source>
        <translation>Invalid rule: %1</translation>
    </message>
    <message>
        <source>模板 当前帧 ±%1 V ±%2 us</source>
        <translation>mask this frame ±%1 V ±%2 us</translation>
    </message>
    <message>
        <source>已测 %1 帧，通过 %2，失败 %3；捕获 %4（不完整 %5）</source>
        <translation>%1 frames tested, %2 passed, %3 failed; %4 catches (%5 incomplete)</translation>
    </message>
    <message>
        <source>  （失败中）</source>
        <translation>  (failing)</translation>
    </message>
    <message>
        <source>不完整：%1</source>
        <translation>incomplete: %1</translation>
    </message>
    <message>
        <source>等待之后的秒数…</source>
        <translation>waiting for the seconds after it…</translation>
    </message>
    <message>
        <source>历史中已不再保留这一帧。</source>
        <translation>The history no longer keeps this frame.</translation>
    </message>
</context>
</TS>
