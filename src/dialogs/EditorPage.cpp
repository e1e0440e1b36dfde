/*
 * Edits a copy of the editor style and writes it back to the settings in Apply alone, so leaving
 * without Apply changes nothing. Selecting a list entry loads its slot into the colour button, and
 * a colour accepted there goes into the copy, from which the list paints its swatches. Font and
 * size stay in their widgets until Apply reads them.
 */
#include "dialogs/EditorPage.h"

#include "settings/StyleColours.h"

#include "ui_EditorPage.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Each item carries its slot number, so the list order need not follow the slot numbering.
constexpr int kSlotRole = Qt::UserRole;

// Each entry: a swatch of its slot's colour as a square the height of the
// row, then its name; only the name part shows the selection.
class SwatchDelegate : public QStyledItemDelegate
{
public:
    SwatchDelegate(const EditorStyle& style, QObject* parent)
        : QStyledItemDelegate(parent), m_style(style)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const int h = r.height();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        // In a row 20 high starting at x = 0, the swatch spans 2 to 20, the selection background
        // starts at 23 and the text at 25.
        painter->fillRect(QRect(QPoint(r.left() + h + 3, r.top()), r.bottomRight()),
                          selected ? palette.highlight() : palette.base());
        const int slot = index.data(kSlotRole).toInt();
        painter->setPen(Qt::black);
        // Passing true yields a drawable colour even for a slot left on automatic.
        painter->setBrush(ColourFromRef(GetStyleColor(slot, &m_style, true)));
        painter->drawRect(QRect(QPoint(r.left() + 2, r.top() + 1),
                                QPoint(r.left() + h, r.bottom() - 1)));
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(QRect(QPoint(r.left() + h + 5, r.top()), r.bottomRight()),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        // Adds room for the square swatch and its gaps: a text of 60 by 20 asks for 88 by 20. The
        // text starts at height + 5, which leaves 3 spare.
        return {text.width() + text.height() + 8, text.height()};
    }

private:
    // A reference, so each repaint reads the page's working copy as it stands; the style must
    // outlive any painting.
    const EditorStyle& m_style;
};

} // namespace

const std::vector<std::pair<const char*, int>>& CEditorPage::ColourEntries()
{
    static const std::vector<std::pair<const char*, int>> entries = {
        {"Background", SlotBackground},
        {"Text", SlotText},
        {"Selection Bk", SlotSelBackground},
        {"Selection Text", SlotSelText},
        {"Element", SlotElement},
        {"Element Name", SlotElementName},
        {"Element Attr.", SlotAttribute},
        {"String", SlotString},
        {"Comment", SlotComment},
        {"Preprocessor", SlotPreprocessor},
        {"Keyword", SlotKeyword},
        {"Number", SlotNumber},
        {"ASP (N/A)", SlotASP},
    };
    return entries;
}

CEditorPage::CEditorPage(AppSettings& settings, QWidget* parent)
    : OptionsPage(parent), m_settings(settings)
{
}

CEditorPage::~CEditorPage() = default;

void CEditorPage::Create()
{
    // Comes first because the delegate, font list and size field below all draw on this copy.
    m_working = m_settings.editor;
    m_ui = std::make_unique<Ui::CEditorPage>();
    m_ui->setupUi(this);
    m_ui->colourList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui->colourList->setItemDelegate(new SwatchDelegate(m_working, m_ui->colourList));
    for (const auto& [name, slot] : ColourEntries()) {
        auto* item = new QListWidgetItem(tr(name), m_ui->colourList);
        item->setData(kSlotRole, slot);
    }
    // Starts with nothing selected and the button disabled. Done before the connections, so the
    // selection handler does not run for it.
    m_ui->colourList->setCurrentRow(-1);
    m_ui->colourList->clearSelection();
    m_ui->colourButton->setEnabled(false);
    connect(m_ui->colourList, &QListWidget::itemSelectionChanged, this,
            &CEditorPage::OnColourEntryChanged);
    connect(m_ui->colourButton, &CColorButton::ColorAccepted, this,
            &CEditorPage::OnColourAccepted);
    OptionsControls::FillFontList(*m_ui->fontList, true, m_working.font);
    m_ui->sizeField->setText(QString::number(m_working.fontSize));
}

void CEditorPage::OnColourEntryChanged()
{
    const QList<QListWidgetItem*> selected = m_ui->colourList->selectedItems();
    m_ui->colourButton->setEnabled(!selected.isEmpty());
    if (selected.isEmpty())
        return;
    const int slot = selected.first()->data(kSlotRole).toInt();
    // A scratch style with every slot on automatic gives the colour "Automatic" stands for in this
    // slot, whatever the user has chosen for it.
    EditorStyle automatic;
    automatic.colour.fill(AutomaticColor);
    m_ui->colourButton->SetAutomaticColor(ColourFromRef(GetStyleColor(slot, &automatic, true)));
    // Passing false returns the stored value as it is, so the automatic marker can be recognised
    // and turned into the invalid colour the button expects.
    const std::int32_t current = GetStyleColor(slot, &m_working, false);
    m_ui->colourButton->SetColor(current == AutomaticColor ? QColor() : ColourFromRef(current));
}

void CEditorPage::OnColourAccepted(const QColor& color)
{
    const QList<QListWidgetItem*> selected = m_ui->colourList->selectedItems();
    if (selected.isEmpty())
        return;
    const int slot = selected.first()->data(kSlotRole).toInt();
    // The reverse mapping: an invalid colour from the button is stored as the automatic marker.
    const std::int32_t value = color.isValid() ? StoredFromColour(color) : AutomaticColor;
    SetStyleColor(slot, value, &m_working);
    // The item's own data has not changed, so the list would not repaint the swatch by itself.
    m_ui->colourList->viewport()->update();
}

bool CEditorPage::Apply()
{
    int size = 0;
    // Checked before anything is stored, so a refused size leaves the settings untouched.
    if (!OptionsControls::ReadFontSize(*m_ui->sizeField, size))
        return Refuse(m_ui->sizeField);
    const QString face = OptionsControls::ChosenFace(*m_ui->fontList, m_working.font);
    // The whole copy goes first, since it still holds the font and size from Create; assigned
    // last, it would overwrite the two new values.
    m_settings.editor = m_working;
    m_settings.editor.font = face;
    m_settings.editor.fontSize = size;
    return true;
}
