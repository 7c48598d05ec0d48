#include "graphs/TF_PrintEditors.h"

#include "graphs/R4_Print.h"
#include "language/R4_Text.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

enum : int {
    TextTitleYT = 31600,
    TextTitleBar = 31601,
    TextTitleExt = 31602,
    TextTitleSkel = 31603,
    TextTitleBel = 31604,
    TextName = 31610,
    TextStartYear = 31611,
    TextYears = 31612,
    TextVertSizeYT = 31613,
    TextHorResolution = 31614,
    TextZoom = 31615,
    TextMaxBars = 31616,
    TextSpace = 31617,
    TextBarWidth = 31618,
    TextVertSize = 31619,
    TextLogOrdinate = 31620,
    TextPoints = 31621,
    TextKeycodes = 31622,
    TextDate = 31623,
    TextGridLines = 31624,
    TextGlAreas = 31625,
    TextRingInfos = 31626,
    TextRingInfosExt = 31627,
    TextUseColorsSkel = 31628,
    TextUseColorsBel = 31629,
    TextAbscissaText = 31630,
    TextFont = 31631,
    TextAuto = 31632,
    TextApply = 31633,
    TextOk = 31634,
    TextCancel = 31635,
    TextTextTitle = 31636,
    TextStatistics = 31637,
};

/// Page units per point: a point is 1/72 inch, a page unit 0.1 mm.
constexpr double UnitsPerPoint = 254.0 / 72.0;

} // namespace

TF_GraphElementEditor::TF_GraphElementEditor(TVectorGraph& element, std::function<void()> applied,
                                             QWidget* parent)
    : QDialog(parent), E_Name(new QLineEdit), CB_Auto(new QCheckBox), B_Apply(new QPushButton),
      B_Ok(new QPushButton), Element(element), Applied(std::move(applied)), Form(new QFormLayout),
      FlagGrid(new QGridLayout) {
    setWindowFlag(Qt::Tool);
    // The YT editor has no close box: it is left by "&Ok" alone.
    setWindowFlag(Qt::WindowCloseButtonHint, element.Kind() != TElementKind::YT);
    E_Name->setText(element.Name);
    Form->addRow(LoadText(TextName), E_Name);
    BuildFields();
    CB_Auto->setText(LoadText(TextAuto));
    CB_Auto->setChecked(true);
    B_Apply->setText(LoadText(TextApply));
    B_Ok->setText(LoadText(TextOk));
    B_Ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CB_Auto);
    if (B_Font) {
        buttons->addWidget(B_Font);
    }
    buttons->addStretch();
    buttons->addWidget(B_Apply);
    buttons->addWidget(B_Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(Form);
    layout->addLayout(FlagGrid);
    layout->addLayout(buttons);

    connect(E_Name, &QLineEdit::textEdited, this, &TF_GraphElementEditor::ApplyIfAuto);
    connect(E_Name, &QLineEdit::returnPressed, E_Name, &QLineEdit::selectAll);
    for (const TNumberField& number : Numbers) {
        connect(number.Box, &QSpinBox::valueChanged, this, &TF_GraphElementEditor::ApplyIfAuto);
    }
    for (const TFlagField& flag : Flags) {
        connect(flag.Box, &QCheckBox::toggled, this, &TF_GraphElementEditor::ApplyIfAuto);
    }
    connect(B_Apply, &QPushButton::clicked, this, &TF_GraphElementEditor::Apply);
    connect(B_Ok, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
}

void TF_GraphElementEditor::AddNumber(int caption, int TVectorGraph::*field, int minimum,
                                      int maximum, int step, int offset, int factor) {
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setValue(Element.*field / factor + offset);
    Form->addRow(LoadText(caption), box);
    Numbers.push_back({box, field, offset, factor});
}

void TF_GraphElementEditor::AddFlag(int caption, bool TVectorGraph::*field) {
    auto* box = new QCheckBox(LoadText(caption));
    box->setChecked(Element.*field);
    const int index = static_cast<int>(Flags.size());
    FlagGrid->addWidget(box, index / 2, index % 2);
    Flags.push_back({box, field});
}

void TF_GraphElementEditor::BuildFields() {
    const TElementKind kind = Element.Kind();
    AddNumber(TextStartYear, &TVectorGraph::StartYear, -10000, 2000, 1);
    switch (kind) {
    case TElementKind::YT:
        setWindowTitle(LoadText(TextTitleYT));
        AddNumber(TextYears, &TVectorGraph::Years, 10, 5000, 10);
        AddNumber(TextVertSizeYT, &TVectorGraph::OrdMax, 10, 10000, 10);
        AddNumber(TextHorResolution, &TVectorGraph::PPY, 1, 20, 1);
        break;
    case TElementKind::Bar:
        setWindowTitle(LoadText(TextTitleBar));
        AddNumber(TextYears, &TVectorGraph::Years, 100, 2000, 10);
        AddNumber(TextHorResolution, &TVectorGraph::PPY, 1, 1000, 1);
        AddNumber(TextMaxBars, &TVectorGraph::OrdMax, 0, 500, 1);
        AddNumber(TextSpace, &TVectorGraph::Spacing, 0, 100, 1);
        if (Element.BarWidth < 1) {
            Element.BarWidth = Element.FontSize;
        }
        AddNumber(TextBarWidth, &TVectorGraph::BarWidth, 1, 100, 1);
        break;
    case TElementKind::Ext:
        setWindowTitle(LoadText(TextTitleExt));
        AddNumber(TextYears, &TVectorGraph::Years, 10, 5000, 10);
        AddNumber(TextVertSize, &TVectorGraph::OrdMax, 10, 500, 10, 0, 10);
        AddNumber(TextSpace, &TVectorGraph::Spacing, 1, 40, 1);
        AddNumber(TextHorResolution, &TVectorGraph::PPY, 1, 20, 1);
        break;
    case TElementKind::Skel:
        setWindowTitle(LoadText(TextTitleSkel));
        AddNumber(TextYears, &TVectorGraph::Years, 10, 5000, 10);
        AddNumber(TextVertSize, &TVectorGraph::OrdMax, 10, 200, 1);
        AddNumber(TextHorResolution, &TVectorGraph::PPY, 1, 20, 1);
        break;
    default:
        setWindowTitle(LoadText(TextTitleBel));
        AddNumber(TextYears, &TVectorGraph::Years, 10, 5000, 10);
        AddNumber(TextVertSizeYT, &TVectorGraph::OrdMax, 10, 10000, 10);
        AddNumber(TextHorResolution, &TVectorGraph::PPY, 1, 20, 1);
        break;
    }
    AddNumber(TextZoom, &TVectorGraph::ZoomWidth, 10, 1000, 1, 100);
    switch (kind) {
    case TElementKind::YT:
    case TElementKind::Ext:
        AddFlag(TextLogOrdinate, &TVectorGraph::Logarithmic);
        AddFlag(TextPoints, &TVectorGraph::Points);
        AddFlag(TextKeycodes, &TVectorGraph::Keycodes);
        AddFlag(TextDate, &TVectorGraph::Dates);
        AddFlag(TextGridLines, &TVectorGraph::Grid);
        AddFlag(TextGlAreas, &TVectorGraph::GlAreas);
        AddFlag(kind == TElementKind::YT ? TextRingInfos : TextRingInfosExt, &TVectorGraph::Infos);
        break;
    case TElementKind::Bar:
        AddFlag(TextKeycodes, &TVectorGraph::Keycodes);
        AddFlag(TextGridLines, &TVectorGraph::Grid);
        AddFlag(TextGlAreas, &TVectorGraph::GlAreas);
        AddFlag(TextRingInfos, &TVectorGraph::Infos);
        AddFlag(TextDate, &TVectorGraph::Dates);
        break;
    case TElementKind::Skel:
        AddFlag(TextGridLines, &TVectorGraph::Grid);
        AddFlag(TextUseColorsSkel, &TVectorGraph::Logarithmic);
        break;
    default:
        AddFlag(TextGridLines, &TVectorGraph::Grid);
        AddFlag(TextUseColorsBel, &TVectorGraph::Logarithmic);
        AddFlag(TextAbscissaText, &TVectorGraph::Points);
        break;
    }
    if (kind != TElementKind::Skel) {
        B_Font = new QPushButton(LoadText(TextFont));
        connect(B_Font, &QPushButton::clicked, this, &TF_GraphElementEditor::B_FontClick);
    }
}

void TF_GraphElementEditor::Apply() {
    Element.Name = E_Name->text();
    for (const TNumberField& number : Numbers) {
        Element.*number.Field = (number.Box->value() - number.Offset) * number.Factor;
    }
    for (const TFlagField& flag : Flags) {
        Element.*flag.Field = flag.Box->isChecked();
    }
    if (Applied) {
        Applied();
    }
}

void TF_GraphElementEditor::ApplyIfAuto() {
    if (CB_Auto->isChecked()) {
        Apply();
    }
}

void TF_GraphElementEditor::B_FontClick() {
    QFont font(Element.FontName);
    font.setPointSize(std::max(1, Element.FontSize));
    font.setBold(Element.Bold);
    font.setItalic(Element.Italic);
    bool chosen = false;
    font = QFontDialog::getFont(&chosen, font, this);
    if (!chosen) {
        return;
    }
    Element.FontName = font.family();
    Element.FontSize = font.pointSize();
    Element.Bold = font.bold();
    Element.Italic = font.italic();
    ApplyIfAuto();
}

void TF_GraphElementEditor::keyPressEvent(QKeyEvent* event) {
    // Escape confirms as "&Ok" does, except in the stacked graph's editor.
    if (event->key() == Qt::Key_Escape) {
        if (Element.Kind() != TElementKind::Ext) {
            B_Ok->click();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

TF_TextElementEditor::TF_TextElementEditor(TTextGraph& element,
                                           std::function<QStringList()> statistics, QWidget* parent)
    : QDialog(parent), M_Text(new QPlainTextEdit), B_Font(new QPushButton(LoadText(TextFont))),
      SB_Statistic(new QPushButton(LoadText(TextStatistics))),
      B_Ok(new QPushButton(LoadText(TextOk))), B_Cancel(new QPushButton(LoadText(TextCancel))),
      Element(element), Statistics(std::move(statistics)) {
    setWindowFlag(Qt::Tool);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowTitle(LoadText(TextTextTitle));
    M_Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Text->setPlainText(element.Lines.join(QLatin1Char('\n')));
    SB_Statistic->setCheckable(true);
    if (element.Statistic) {
        SB_Statistic->setChecked(true);
        M_Text->setReadOnly(true);
    }
    ShowFont();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(B_Font);
    buttons->addWidget(SB_Statistic);
    buttons->addStretch();
    buttons->addWidget(B_Ok);
    buttons->addWidget(B_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(M_Text, 1);
    layout->addLayout(buttons);
    resize(420, 260);
    const auto enableOk = [this] { B_Ok->setEnabled(!M_Text->toPlainText().isEmpty()); };
    enableOk();
    connect(M_Text, &QPlainTextEdit::textChanged, this, enableOk);
    connect(SB_Statistic, &QPushButton::toggled, this, &TF_TextElementEditor::SB_StatisticToggled);
    connect(B_Ok, &QPushButton::clicked, this, &TF_TextElementEditor::B_OkClick);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_Font, &QPushButton::clicked, this, [this] {
        QFont font = TextElementFont(Element);
        font.setPointSizeF(std::max(1.0, std::abs(Element.FontSize) / UnitsPerPoint));
        bool chosen = false;
        font = QFontDialog::getFont(&chosen, font, this);
        if (chosen) {
            Element.FontName = font.family();
            Element.FontSize = -static_cast<int>(std::nearbyint(font.pointSizeF() * UnitsPerPoint));
            Element.Bold = font.bold();
            Element.Italic = font.italic();
            ShowFont();
        }
    });
}

void TF_TextElementEditor::ShowFont() {
    QFont font = TextElementFont(Element);
    font.setPixelSize(std::max(1, font.pixelSize() / 2));
    M_Text->setFont(font);
}

void TF_TextElementEditor::SB_StatisticToggled(bool down) {
    M_Text->setPlainText(down && Statistics ? Statistics().join(QLatin1Char('\n')) : QString());
    M_Text->setReadOnly(down);
    Element.Statistic = down;
}

void TF_TextElementEditor::B_OkClick() {
    Element.Lines = M_Text->toPlainText().split(QLatin1Char('\n'));
    accept();
}
