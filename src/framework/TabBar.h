#pragma once
// A thin strip of sheet-style tabs along the bottom of its owner. It keeps
// only the titles and the selected index; the owner decides what a selection
// means and is asked before every change.

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class CTabBar : public QWidget
{
    Q_OBJECT

public:
    explicit CTabBar(QWidget* parent = nullptr);
    ~CTabBar() override;

    // Returns the new tab's index; the first tab of an empty strip becomes
    // the selection without a notification.
    int AddTab(const QString& title);
    // Keeps the selected index, so an owner relisting its tabs sets it again.
    void RemoveAllTabs(bool redraw);
    int GetTabCount() const { return int(m_titles.size()); }
    int GetCurSel() const { return m_curSel; }
    QString GetTabText(int index) const;
    // Asks the owner through SelChanging first; does nothing for a negative
    // index or the present selection.
    void SetCurSel(int index);

    // The tab under x (strip coordinates), -1 for none; uses the widths of
    // the last paint.
    int HitTest(int x) const;
    int TabHeight() const { return m_tabHeight; }
    // For strips in frames that can be maximized: taller with an etched edge
    // at the bottom while the frame is maximized.
    void SetEtchedWhenMaximized(bool etched);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Emitted (directly) before the selection changes; a receiver sets
    // *cancel to true to keep the old tab.
    void SelChanging(int oldIndex, int newIndex, bool* cancel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* ParentFrame() const;
    bool FrameMaximized() const;
    void MeasureTabs() const;
    void DrawTab(QPainter& painter, int x, int width, const QString& title,
                 bool selected) const;

    bool m_etchedWhenMaximized = false;
    int m_curSel = -1;
    int m_leftMargin = 5;
    int m_scrollOffset = 0;
    int m_tabHeight = 0;
    QFont m_normalFont;
    QFont m_boldFont;
    // Measured while painting; hit-testing must match what the user sees.
    mutable std::vector<int> m_tabWidths;
    QStringList m_titles;
    QPointer<QWidget> m_watchedFrame;
};
