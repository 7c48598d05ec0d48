#include "analysis/TF_CheckGMV.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHashFunctions>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int TextKeycode = 200;
constexpr int TextAuto = 7013;
constexpr int TextRefresh = 30254;
constexpr int TextMeanTBP = 30255;

enum TColumn { ColumnFace, ColumnKeycode, ColumnTBP, ColumnTHO, ColumnGleichlauf };

/// A face of 16 pixels: a coloured disc with a mouth that smiles, stays straight or frowns;
/// a grey disc with a question mark when the result is not computable.
QIcon FaceIcon(int face) {
    static const QColor colors[] = {QColor(0, 170, 0), QColor(230, 190, 0), QColor(210, 0, 0),
                                    QColor(150, 150, 150)};
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colors[face]);
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    if (face == FaceNotComputable) {
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        return QIcon(picture);
    }
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(5.5, 6), 1, 1);
    painter.drawEllipse(QPointF(10.5, 6), 1, 1);
    painter.setBrush(Qt::NoBrush);
    const QRectF mouth(4.5, 7.5, 7, 5);
    if (face == FaceGood) {
        painter.drawArc(mouth, 200 * 16, 140 * 16);
    } else if (face == FaceFair) {
        painter.drawLine(QPointF(5, 11), QPointF(11, 11));
    } else {
        painter.drawArc(mouth.translated(0, 4), 20 * 16, 140 * 16);
    }
    return QIcon(picture);
}

} // namespace

TF_CheckGMV::TF_CheckGMV(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), VST(new QTreeWidget(this)),
      M_Summary(new QPlainTextEdit(this)), CB_Auto(new QCheckBox(LoadText(TextAuto), this)) {
    for (int face = 0; face < 4; ++face) {
        Faces[face] = FaceIcon(face);
    }
    VST->setRootIsDecorated(false);
    VST->setHeaderLabels({QString(), LoadText(TextKeycode), QStringLiteral("TBP"),
                          QStringLiteral("THO"), QStringLiteral("GL")});
    VST->header()->setSectionResizeMode(ColumnFace, QHeaderView::ResizeToContents);
    M_Summary->setReadOnly(true);
    M_Summary->setMaximumHeight(2 * M_Summary->fontMetrics().lineSpacing() + 12);
    CB_Auto->setChecked(Settings().GMVAuto);
    auto* refresh = new QPushButton(LoadText(TextRefresh), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addWidget(CB_Auto);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(VST, 1);
    layout->addWidget(M_Summary);
    layout->addLayout(buttons);
    const TSettings& settings = Settings();
    setGeometry(settings.GMVX1, settings.GMVY1, settings.GMVX2, settings.GMVY2);

    connect(refresh, &QPushButton::clicked, this, &TF_CheckGMV::B_RefreshClick);
    connect(CB_Auto, &QCheckBox::toggled, this, [](bool on) { Settings().GMVAuto = on; });
    connect(VST, &QTreeWidget::itemClicked, this, &TF_CheckGMV::VSTClick);
}

void TF_CheckGMV::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const TProject* project = CurrentProject();
    if (project && project->ActiveGroup && project->ActiveGroup->HasMeanValue) {
        B_RefreshClick();
    }
}

void TF_CheckGMV::closeEvent(QCloseEvent* event) {
    TSettings& settings = Settings();
    settings.GMVX1 = geometry().x();
    settings.GMVY1 = geometry().y();
    settings.GMVX2 = geometry().width();
    settings.GMVY2 = geometry().height();
    QWidget::closeEvent(event);
}

void TF_CheckGMV::RefreshIfAuto() {
    if (isVisible() && CB_Auto->isChecked() && ReportInputs() != ReportedInputs) {
        B_RefreshClick();
    }
}

size_t TF_CheckGMV::ReportInputs() const {
    const TProject* project = CurrentProject();
    const TGroup* group = project ? project->ActiveGroup : nullptr;
    if (!group) {
        return qHashMulti(0, project);
    }
    const TRecord& mean = *group->MeanValue;
    size_t digest = qHashMulti(0, project, group, group->Name, group->HasMeanValue, mean.Offset);
    digest = qHashRange(mean.Values.items().begin(), mean.Values.items().end(), digest);
    // A member's values reach the report through the mean value; the rest of it directly.
    for (const auto& record : project->Records) {
        if (record->Owner == group && record->Checked) {
            digest = qHashMulti(digest, record.get(), record->Keycode, record->Offset,
                                record->Length(), record->UseValidRingsOnly, record->FirstValidRing,
                                record->LastValidRing);
        }
    }
    return digest;
}

void TF_CheckGMV::B_RefreshClick() {
    TProject* project = CurrentProject();
    TGroup* group = project ? project->ActiveGroup : nullptr;
    VST->clear();
    Results.clear();
    ReportedInputs = ReportInputs();
    if (!group) {
        return;
    }
    setWindowTitle(group->Name);
    ShowCheck(
        CheckGroupMean(*project, *group, MeanOptionsFromSettings(), CompareOptionsFromSettings()));
}

void TF_CheckGMV::ShowCheck(const TGroupMeanCheck& check) {
    Results = check.Results;
    for (size_t i = 0; i < Results.size(); ++i) {
        const TRecordResult& result = Results[i];
        auto* item = new QTreeWidgetItem(VST);
        item->setIcon(ColumnFace, Faces[result.Face]);
        item->setText(ColumnKeycode, result.Record->Keycode);
        item->setText(ColumnTBP, FormatStat(result.TBP));
        item->setText(ColumnTHO, FormatStat(result.THO));
        item->setText(ColumnGleichlauf, FormatStat(result.Gleichlauf));
        item->setData(ColumnKeycode, Qt::UserRole, static_cast<qulonglong>(i));
    }
    AddSummaryLine(check);
}

/// Keeps the previous result above the new one.
void TF_CheckGMV::AddSummaryLine(const TGroupMeanCheck& check) {
    QStringList lines = M_Summary->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    while (lines.size() > 1) {
        lines.removeFirst();
    }
    lines << LoadText(TextMeanTBP) + FormatStat(check.MeanTBP) + QStringLiteral(" THO: ") +
                 FormatStat(check.MeanTHO) + QStringLiteral(" GL: ") +
                 FormatStat(check.MeanGleichlauf);
    M_Summary->setPlainText(lines.join(QLatin1Char('\n')));
    M_Summary->moveCursor(QTextCursor::Start);
}

QString TF_CheckGMV::SummaryText() const {
    return M_Summary->toPlainText();
}

std::vector<TF_CheckGMV::TRow> TF_CheckGMV::Rows() const {
    std::vector<TRow> rows;
    for (int i = 0; i < VST->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = VST->topLevelItem(i);
        rows.push_back({item->text(ColumnKeycode), item->text(ColumnTBP), item->text(ColumnTHO),
                        item->text(ColumnGleichlauf), Results[static_cast<size_t>(i)].Face});
    }
    return rows;
}

void TF_CheckGMV::VSTClick(QTreeWidgetItem* item) {
    const size_t index = item->data(ColumnKeycode, Qt::UserRole).toULongLong();
    TProject* project = CurrentProject();
    // The record may have been deleted since the report was built.
    if (!project || index >= Results.size() || project->IndexOfRecord(Results[index].Record) < 0) {
        return;
    }
    TRecord* record = Results[index].Record;
    project->ClearSelection();
    record->Selected = true;
    emit RecordChosen(record);
}
