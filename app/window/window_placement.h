#pragma once
// Where the panel opens: where it was last, at the size it had, while that place is still
// on a screen, else centred on the primary screen as the framework would; and where it
// was at the end.

class QWidget;

namespace glintdeck {

class AppSettings;

class WindowPlacement {
  public:
    explicit WindowPlacement(AppSettings& settings) : settings_(settings) {}
    // Moves a top-level `window`; a window with a parent stays where that puts it.
    void restore(QWidget& window) const;
    void remember(const QWidget& window);

  private:
    AppSettings& settings_;
};

}  // namespace glintdeck
