#include "model/TF_RecordListDialogs.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordOps.h"
#include "shell/R4_CompanionLink.h"
#include "shell/TF_GetDate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Texts by number.
constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextSortCaption = 5500;
constexpr int TextSortBy = 5501;
constexpr int TextScope = 5502;
constexpr int TextAscending = 5503;
constexpr int TextDescending = 5504;
constexpr int TextAllGroups = 5505;
constexpr int TextCurrentGroup = 5506;
constexpr int TextFirstKey = 5507; // 5507..5513: length .. check mark
constexpr int TextMeanValues = 5520;
constexpr int TextSelectGroup = 5900;
constexpr int TextEditProject = 7200;
constexpr int TextProjectName = 7201;
constexpr int TextCreatedBy = 7202;
constexpr int TextChange = 7203;
constexpr int TextDescription = 7204;
constexpr int TextLocked = 7205;
constexpr int TextPassword = 7206;
constexpr int TextEditGroup = 8000;
constexpr int TextColor = 8006;
constexpr int TextInfo = 8007;
constexpr int TextCreatedOn = 8008;
constexpr int TextChangedOn = 8009;
constexpr int TextChronology = 8010;
constexpr int TextRecord = 8011;
constexpr int TextCreateAs = 8012;

constexpr int SortKeysInDialog = 7;
constexpr int PresetSortKey = 2; // end year
constexpr int MaxProjectText = 254;

QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(LoadText(TextOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(LoadText(TextCancel));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QColor FromWindowsColor(quint32 color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

quint32 ToWindowsColor(const QColor& color) {
    return static_cast<quint32>(color.red()) | (static_cast<quint32>(color.green()) << 8) |
           (static_cast<quint32>(color.blue()) << 16);
}

QString GroupMark(const TProject& project, const TGroup& group) {
    QString mark = group.HasMeanValue ? QStringLiteral("\u03a3 ") : QStringLiteral("  ");
    return project.ActiveGroup == &group ? QStringLiteral("\u25b6 ") + mark
                                         : QStringLiteral("   ") + mark;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Select group

TF_SelectGroup::TF_SelectGroup(QWidget* parent)
    : QDialog(parent), LV_Groups(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LV_Groups);
    QDialogButtonBox* buttons = OkCancel(this);
    B_Ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(LV_Groups, &QListWidget::currentRowChanged, this,
            [this](int row) { B_Ok->setEnabled(row >= 0); });
    connect(LV_Groups, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

TGroup* TF_SelectGroup::Choose(const TProject& project, const TGroup* moved) {
    setWindowTitle(LoadText(TextSelectGroup));
    LV_Groups->clear();
    const std::vector<TGroup*> groups = TargetGroups(project, moved);
    for (const TGroup* group : groups) {
        LV_Groups->addItem(GroupMark(project, *group) + group->Name);
    }
    B_Ok->setEnabled(false);
    if (exec() != QDialog::Accepted || LV_Groups->currentRow() < 0) {
        return nullptr;
    }
    return groups[static_cast<size_t>(LV_Groups->currentRow())];
}

// ---------------------------------------------------------------------------------------------
// Edit group

TF_EditGroup::TF_EditGroup(QWidget* parent)
    : QDialog(parent), E_Name(new QComboBox(this)), B_Color(new QPushButton(this)),
      E_Info(new QPlainTextEdit(this)), RB_Chrono(new QRadioButton(this)),
      RB_Record(new QRadioButton(this)), E_MVKeycode(new QLineEdit(this)),
      CB_Quality(new QComboBox(this)) {
    SetHelpContext(*this, 23);
    E_Name->setEditable(true);
    for (int quality = 1; quality <= 9; ++quality) {
        CB_Quality->addItem(QString::number(quality));
    }
    auto* form = new QFormLayout;
    form->addRow(E_Name);
    form->addRow(B_Color);
    auto* info = new QLabel(this);
    info->setObjectName(QStringLiteral("info"));
    form->addRow(info, E_Info);
    auto* type = new QHBoxLayout;
    type->addWidget(RB_Chrono);
    type->addWidget(RB_Record);
    auto* createAs = new QLabel(this);
    createAs->setObjectName(QStringLiteral("createAs"));
    form->addRow(createAs, type);
    form->addRow(QStringLiteral("MV"), E_MVKeycode);
    form->addRow(QStringLiteral("Q"), CB_Quality);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QDialogButtonBox* buttons = OkCancel(this);
    B_Ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(E_Name, &QComboBox::editTextChanged, this, &TF_EditGroup::E_NameChange);
    connect(B_Color, &QPushButton::clicked, this, &TF_EditGroup::B_ColorClick);
}

void TF_EditGroup::E_NameChange(const QString& text) {
    B_Ok->setEnabled(!text.isEmpty());
    if (!OwnsRecords) {
        E_MVKeycode->setText(text);
    }
}

void TF_EditGroup::ShowColor() {
    QPixmap swatch(24, 12);
    swatch.fill(FromWindowsColor(ChosenColor));
    B_Color->setIcon(QIcon(swatch));
}

void TF_EditGroup::B_ColorClick() {
    const QColor color = QColorDialog::getColor(FromWindowsColor(ChosenColor), this);
    if (color.isValid()) {
        ChosenColor = ToWindowsColor(color);
        ShowColor();
    }
}

bool TF_EditGroup::Edit(const TProject& project, TGroup& group) {
    setWindowTitle(LoadText(TextEditGroup) + QStringLiteral(" [") + group.Name + QLatin1Char(']'));
    findChild<QLabel*>(QStringLiteral("info"))->setText(LoadText(TextInfo));
    findChild<QLabel*>(QStringLiteral("createAs"))->setText(LoadText(TextCreateAs));
    B_Color->setText(LoadText(TextColor));
    RB_Chrono->setText(LoadText(TextChronology));
    RB_Record->setText(LoadText(TextRecord));
    OwnsRecords = project.CountRecords(&group) > 0;
    E_Name->blockSignals(true);
    E_Name->clear();
    for (const auto& each : project.Groups) {
        E_Name->addItem(each->Name);
    }
    E_Name->setEditText(group.Name);
    E_Name->blockSignals(false);
    B_Ok->setEnabled(!group.Name.isEmpty());
    ChosenColor = group.Color;
    ShowColor();
    E_Info->setPlainText(group.Description.join(QLatin1Char('\n')));
    (group.IsChrono ? RB_Chrono : RB_Record)->setChecked(true);
    E_MVKeycode->setText(group.MVKeycode);
    CB_Quality->setCurrentIndex(std::clamp(group.Quality, 0, 8));
    if (exec() != QDialog::Accepted) {
        return false;
    }
    group.Name = E_Name->currentText();
    group.Description = E_Info->toPlainText().split(QLatin1Char('\n'));
    group.Color = ChosenColor;
    group.IsChrono = RB_Chrono->isChecked();
    group.MVKeycode = E_MVKeycode->text();
    group.Quality = CB_Quality->currentIndex();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sort

TF_Sort::TF_Sort(QWidget* parent)
    : QDialog(parent), RB_Ascending(new QRadioButton(this)), RB_Descending(new QRadioButton(this)) {
    SetHelpContext(*this, 38);
    auto* keys = new QGroupBox(this);
    keys->setObjectName(QStringLiteral("keys"));
    auto* keyLayout = new QVBoxLayout(keys);
    for (int i = 0; i < SortKeysInDialog; ++i) {
        RB_Keys.push_back(new QRadioButton(keys));
        keyLayout->addWidget(RB_Keys.back());
    }
    auto* scopes = new QGroupBox(this);
    scopes->setObjectName(QStringLiteral("scopes"));
    auto* scopeLayout = new QVBoxLayout(scopes);
    for (int i = 0; i < 3; ++i) {
        RB_Scopes.push_back(new QRadioButton(scopes));
        scopeLayout->addWidget(RB_Scopes.back());
    }
    scopeLayout->addSpacing(8);
    auto* direction = new QButtonGroup(this);
    direction->addButton(RB_Ascending);
    direction->addButton(RB_Descending);
    scopeLayout->addWidget(RB_Ascending);
    scopeLayout->addWidget(RB_Descending);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(keys);
    boxes->addWidget(scopes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(OkCancel(this));
}

bool TF_Sort::Run(TProject& project, TSortScope scope) {
    setWindowTitle(LoadText(TextSortCaption));
    findChild<QGroupBox*>(QStringLiteral("keys"))->setTitle(LoadText(TextSortBy));
    findChild<QGroupBox*>(QStringLiteral("scopes"))->setTitle(LoadText(TextScope));
    for (int i = 0; i < SortKeysInDialog; ++i) {
        RB_Keys[static_cast<size_t>(i)]->setText(LoadText(TextFirstKey + i));
    }
    RB_Keys[PresetSortKey - 1]->setChecked(true);
    const int scopeTexts[] = {TextAllGroups, TextCurrentGroup, TextMeanValues};
    for (size_t i = 0; i < RB_Scopes.size(); ++i) {
        RB_Scopes[i]->setText(LoadText(scopeTexts[i]));
    }
    RB_Scopes[static_cast<size_t>(scope)]->setChecked(true);
    RB_Ascending->setText(LoadText(TextAscending));
    RB_Descending->setText(LoadText(TextDescending));
    if (!RB_Ascending->isChecked() && !RB_Descending->isChecked()) {
        RB_Ascending->setChecked(true);
    }
    if (exec() != QDialog::Accepted) {
        return false;
    }
    int key = PresetSortKey;
    for (int i = 0; i < SortKeysInDialog; ++i) {
        if (RB_Keys[static_cast<size_t>(i)]->isChecked()) {
            key = i + 1;
        }
    }
    int chosenScope = 0;
    for (size_t i = 0; i < RB_Scopes.size(); ++i) {
        if (RB_Scopes[i]->isChecked()) {
            chosenScope = static_cast<int>(i);
        }
    }
    return SortObjects(project, static_cast<TSortKey>(key), static_cast<TSortScope>(chosenScope),
                       RB_Ascending->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Password

TF_Password::TF_Password(QWidget* parent)
    : QDialog(parent), E_Password(new QLineEdit(this)), E_Confirm(new QLineEdit(this)),
      L_Confirm(new QLabel(QStringLiteral("="), this)) {
    E_Password->setEchoMode(QLineEdit::Password);
    E_Confirm->setEchoMode(QLineEdit::Password);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(E_Password);
    layout->addWidget(L_Confirm);
    layout->addWidget(E_Confirm);
    QDialogButtonBox* buttons = OkCancel(this);
    B_Ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    const auto check = [this] {
        B_Ok->setEnabled(!SetMode || E_Password->text() == E_Confirm->text());
    };
    connect(E_Password, &QLineEdit::textChanged, this, check);
    connect(E_Confirm, &QLineEdit::textChanged, this, check);
}

void TF_Password::Prepare(bool setMode) {
    SetMode = setMode;
    setWindowTitle(LoadText(TextPassword));
    E_Password->clear();
    E_Confirm->clear();
    E_Confirm->setVisible(setMode);
    L_Confirm->setVisible(setMode);
    B_Ok->setEnabled(true);
    adjustSize();
}

std::optional<QString> TF_Password::AskNew() {
    Prepare(true);
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return E_Password->text();
}

std::optional<QString> TF_Password::AskCurrent() {
    Prepare(false);
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return E_Password->text();
}

// ---------------------------------------------------------------------------------------------
// Project properties

TF_EditProject::TF_EditProject(QWidget* parent)
    : QDialog(parent), E_Name(new QLineEdit(this)), E_Creator(new QLineEdit(this)),
      E_Created(new QLineEdit(this)), E_Changed(new QLineEdit(this)),
      E_Description(new QPlainTextEdit(this)), CB_Locked(new QCheckBox(this)),
      E_Password(new QLineEdit(this)) {
    SetHelpContext(*this, 48);
    E_Name->setMaxLength(MaxProjectText);
    E_Creator->setMaxLength(MaxProjectText);
    E_Password->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("name"), E_Name);
    form->addRow(QStringLiteral("creator"), E_Creator);
    for (QLineEdit* box : {E_Created, E_Changed}) {
        auto* row = new QHBoxLayout;
        auto* change = new QPushButton(this);
        change->setObjectName(QStringLiteral("change"));
        row->addWidget(box);
        row->addWidget(change);
        form->addRow(QStringLiteral("date"), row);
        connect(change, &QPushButton::clicked, this, [this, box] { ChangeDate(box); });
    }
    form->addRow(QStringLiteral("description"), E_Description);
    form->addRow(CB_Locked, E_Password);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
    connect(CB_Locked, &QCheckBox::clicked, this, &TF_EditProject::CB_LockedClick);
}

void TF_EditProject::ChangeDate(QLineEdit* box) {
    TF_GetDate picker(this);
    QDate date = QLocale().toDate(box->text(), QLocale::ShortFormat);
    if (picker.Execute(date)) {
        box->setText(QLocale().toString(date, QLocale::ShortFormat));
    }
}

void TF_EditProject::CB_LockedClick(bool checked) {
    TF_Password password(this);
    // The password is set and checked on a stand-in, so Cancel leaves the project untouched.
    TProject pending;
    pending.Password = PendingPassword;
    if (checked) {
        const std::optional<QString> text = password.AskNew();
        if (text && SetPassword(pending, *text)) {
            PendingPassword = pending.Password;
            E_Password->setText(QString(8, QLatin1Char('*')));
        } else {
            CB_Locked->setChecked(false);
            E_Password->clear();
        }
        return;
    }
    const std::optional<QString> text = password.AskCurrent();
    if (text && PasswordMatches(pending, *text)) {
        PendingPassword.clear();
        E_Password->clear();
    } else {
        CB_Locked->setChecked(true);
    }
}

bool TF_EditProject::Edit(TProject& project) {
    Project = &project;
    setWindowTitle(LoadText(TextEditProject));
    auto* form = static_cast<QFormLayout*>(layout()->itemAt(0)->layout());
    const int labels[] = {TextProjectName, TextCreatedBy, TextCreatedOn, TextChangedOn,
                          TextDescription};
    for (int row = 0; row < 5; ++row) {
        if (auto* label =
                qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget())) {
            label->setText(LoadText(labels[row]));
        }
    }
    for (QPushButton* change : findChildren<QPushButton*>(QStringLiteral("change"))) {
        change->setText(LoadText(TextChange));
    }
    CB_Locked->setText(LoadText(TextLocked));
    E_Password->setPlaceholderText(LoadText(TextPassword));
    E_Name->setText(project.Name);
    E_Creator->setText(project.PersID);
    E_Created->setText(project.CreationDate);
    E_Changed->setText(project.EditDate);
    E_Description->setPlainText(project.Description.join(QLatin1Char('\n')));
    CB_Locked->setChecked(project.Locked);
    E_Password->setText(project.Password.isEmpty() ? QString() : QString(8, QLatin1Char('*')));
    PendingPassword = project.Password;
    if (exec() != QDialog::Accepted) {
        return false;
    }
    project.Name = E_Name->text();
    project.PersID = E_Creator->text();
    project.CreationDate = E_Created->text();
    project.EditDate = E_Changed->text();
    project.Description = E_Description->toPlainText().split(QLatin1Char('\n'));
    project.Locked = CB_Locked->isChecked();
    project.Password = PendingPassword;
    project.Modified = true;
    return true;
}
