#include "shell/TF_SelectProject.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextCaption = 8200;
constexpr int TextProjects = 8201;

} // namespace

QString ProjectInfoText(const TProject& project) {
    QStringList lines = {project.Name, QStringLiteral("Created by ") + project.PersID,
                         QStringLiteral("at ") + project.CreationDate, QString(),
                         QStringLiteral("Project contains %1 records in %2 groups")
                             .arg(project.Records.size())
                             .arg(project.Groups.size())};
    lines += project.Description;
    return lines.join(QLatin1Char('\n'));
}

TF_SelectProject::TF_SelectProject(const TProject* leaveOut, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      L_Projects(new QLabel(this)), LB_Projects(new QListWidget(this)),
      M_Info(new QPlainTextEdit(this)), B_Ok(new QPushButton(this)),
      B_Cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("TF_SelectProject"));
    setSizeGripEnabled(true);
    setWindowTitle(LoadText(TextCaption));
    L_Projects->setText(LoadText(TextProjects));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
    M_Info->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_Ok);
    buttons->addSpacing(60);
    buttons->addWidget(B_Cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L_Projects);
    layout->addWidget(LB_Projects, 2);
    layout->addWidget(M_Info, 1);
    layout->addLayout(buttons);

    for (const std::unique_ptr<TProject>& project : OpenProjects()) {
        if (project.get() != leaveOut) {
            OfferedProjects.push_back(project.get());
            LB_Projects->addItem(project->Name);
        }
    }
    connect(LB_Projects, &QListWidget::currentRowChanged, this, &TF_SelectProject::ShowInfo);
    connect(B_Ok, &QPushButton::clicked, this, [this] {
        const int row = LB_Projects->currentRow();
        if (row >= 0) {
            ChosenProject = OfferedProjects[static_cast<size_t>(row)];
            accept();
        }
    });
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    LB_Projects->setCurrentRow(OfferedProjects.empty() ? -1 : 0);
}

void TF_SelectProject::ShowInfo(int row) {
    M_Info->setPlainText(row >= 0 ? ProjectInfoText(*OfferedProjects[static_cast<size_t>(row)])
                                  : QString());
}
