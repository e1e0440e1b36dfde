#pragma once
// A button showing a colour, whose drop-down offers "Automatic", a grid of
// named colours and "More Colors..." (the colour dialog). Choosing in it
// sets the button's colour and reports the choice.

#include <QColor>
#include <QToolButton>

#include <utility>
#include <vector>

class QMenu;

class CColorButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CColorButton(QWidget* parent = nullptr);

    // The colour "Automatic" stands for, shown beside it.
    void SetAutomaticColor(const QColor& color);
    QColor AutomaticColor() const { return m_automatic; }
    // An invalid colour sets the automatic marker.
    void SetColor(const QColor& color);
    // Invalid while the automatic marker is set.
    QColor Color() const { return m_color; }
    bool IsAutomatic() const { return !m_color.isValid(); }

    // What a choice in the drop-down does: sets the colour (invalid:
    // automatic), closes the drop-down and reports it.
    void Accept(const QColor& color);

    static const std::vector<std::pair<const char*, QRgb>>& NamedColors();

    // As wide for "Automatic" as for any colour, so choosing moves nothing.
    QSize sizeHint() const override;

Q_SIGNALS:
    // The colour accepted; invalid for "Automatic".
    void ColorAccepted(const QColor& color);

private:
    void BuildMenu();
    void ChooseMore();
    void UpdateFace();

    QColor m_automatic = Qt::black;
    QColor m_color;
    QMenu* m_menu = nullptr;
    QToolButton* m_automaticEntry = nullptr;
};
