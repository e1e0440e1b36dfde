/*
 * Keeps one colour, where an invalid QColor means "Automatic", and draws the button's icon and
 * text from it. The drop-down is an ordinary panel of buttons wrapped in a widget action. Its
 * choices end in Accept, which closes the menu, stores the colour and emits the signal, while
 * SetColor alone changes the button silently.
 */
#include "dialogs/ColorButton.h"

#include "framework/Prompter.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

// The 40 named colours fill five full rows of this width.
constexpr int kColumns = 8;

QIcon Swatch(const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(color);
    // The one-pixel outline reaches one pixel beyond the given width and height, so size - 1 keeps
    // it inside: for 16, pixels 0 to 15.
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

} // namespace

CColorButton::CColorButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    BuildMenu();
    UpdateFace();
}

// Table order is grid order, row by row, and the names serve as tooltips and accessible names.
const std::vector<std::pair<const char*, QRgb>>& CColorButton::NamedColors()
{
    static const std::vector<std::pair<const char*, QRgb>> colors = {
        {"Black", 0x000000},       {"Brown", 0x993300},       {"Olive", 0x333300},
        {"Dark Green", 0x003300},  {"Dark Teal", 0x003366},   {"Navy", 0x000080},
        {"Indigo", 0x333399},      {"Dark Gray", 0x333333},   {"Dark Red", 0x800000},
        {"Orange", 0xFF6600},      {"Dark Yellow", 0x808000}, {"Green", 0x008000},
        {"Teal", 0x008080},        {"Blue", 0x0000FF},        {"Slate", 0x666699},
        {"Gray", 0x808080},        {"Red", 0xFF0000},         {"Light Orange", 0xFF9900},
        {"Lime", 0x99CC00},        {"Sea Green", 0x339966},   {"Aqua", 0x33CCCC},
        {"Light Blue", 0x3366FF},  {"Violet", 0x800080},      {"Silver", 0xA4A4A4},
        {"Pink", 0xFF00FF},        {"Gold", 0xFFCC00},        {"Yellow", 0xFFFF00},
        {"Bright Green", 0x00FF00}, {"Turquoise", 0x00FFFF}, {"Sky Blue", 0x00CCFF},
        {"Plum", 0x993366},        {"Light Gray", 0xC0C0C0}, {"Rose", 0xFF99CC},
        {"Tan", 0xFFCC99},         {"Light Yellow", 0xFFFF99}, {"Pale Green", 0xCCFFCC},
        {"Pale Turquoise", 0xCCFFFF}, {"Pale Blue", 0x99CCFF}, {"Lavender", 0xCC99FF},
        {"White", 0xFFFFFF},
    };
    return colors;
}

QSize CColorButton::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const int widest = std::max(metrics.horizontalAdvance(tr("Automatic")),
                                metrics.horizontalAdvance(QStringLiteral("#DDDDDD")));
    // The base hint includes the current text, so that text's width is exchanged for the widest
    // one's. With a hint of 80, a text of 50 and a widest of 60, the result is 90 whatever is
    // shown.
    size.setWidth(size.width() - metrics.horizontalAdvance(text()) + widest);
    return size;
}

void CColorButton::SetAutomaticColor(const QColor& color)
{
    m_automatic = color;
    // The entry is created by BuildMenu, which the constructor has already run.
    m_automaticEntry->setIcon(Swatch(color, 16));
    UpdateFace();
}

void CColorButton::SetColor(const QColor& color)
{
    // Rebuilding from the RGB value drops any transparency, and every invalid colour becomes the
    // same plain QColor().
    m_color = color.isValid() ? QColor(color.rgb()) : QColor();
    UpdateFace();
}

void CColorButton::Accept(const QColor& color)
{
    // Clicking a button inside an embedded panel does not close the menu by itself.
    m_menu->close();
    SetColor(color);
    // Sends the stored colour, already reduced by SetColor, rather than the argument.
    Q_EMIT ColorAccepted(m_color);
}

void CColorButton::BuildMenu()
{
    m_menu = new QMenu(this);
    auto* panel = new QWidget(m_menu);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    m_automaticEntry = new QToolButton(panel);
    m_automaticEntry->setText(tr("Automatic"));
    m_automaticEntry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_automaticEntry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_automaticEntry->setAutoRaise(true);
    connect(m_automaticEntry, &QToolButton::clicked, this, [this] { Accept(QColor()); });
    layout->addWidget(m_automaticEntry);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    int i = 0;
    for (const auto& [name, rgb] : NamedColors()) {
        auto* entry = new QToolButton(panel);
        const QColor color = QColor::fromRgb(rgb);
        entry->setIcon(Swatch(color, 14));
        entry->setAutoRaise(true);
        entry->setToolTip(QString::fromLatin1(name));
        entry->setAccessibleName(QString::fromLatin1(name));
        connect(entry, &QToolButton::clicked, this, [this, color] { Accept(color); });
        // Entry 10, "Dark Yellow", lands in row 1, column 2, both counted from 0.
        grid->addWidget(entry, i / kColumns, i % kColumns);
        ++i;
    }
    layout->addLayout(grid);

    auto* more = new QToolButton(panel);
    more->setText(tr("More Colors..."));
    more->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    more->setAutoRaise(true);
    connect(more, &QToolButton::clicked, this, [this] { ChooseMore(); });
    layout->addWidget(more);

    auto* action = new QWidgetAction(m_menu);
    // The action takes ownership of the panel, and with it the buttons.
    action->setDefaultWidget(panel);
    m_menu->addAction(action);
    setMenu(m_menu);
}

// Starts from the colour on show, the automatic one if none is set. Cancelling changes nothing and
// emits nothing.
void CColorButton::ChooseMore()
{
    // Closed first, so the popup is not still open when the modal dialog appears.
    m_menu->close();
    QColorDialog dialog(m_color.isValid() ? m_color : m_automatic, window());
    if (ThePrompter().RunDialog(dialog) == QDialog::Accepted)
        Accept(dialog.currentColor());
}

void CColorButton::UpdateFace()
{
    const QColor shown = m_color.isValid() ? m_color : m_automatic;
    setIcon(Swatch(shown, 16));
    setText(m_color.isValid() ? shown.name(QColor::HexRgb).toUpper() : tr("Automatic"));
}
