/*
 * Builds the device setup dialog as one group box of form rows with an Ok button, and moves
 * settings between those fields and a TChoices value. Fill copies a TChoices into the fields and
 * keeps a copy of it. Read starts from that kept copy and overwrites only what the fields edit, so
 * settings with no visible field pass through unchanged. Captions are loaded by number through
 * LoadText, once in the constructor and again on every show, so a changed language appears the
 * next time the dialog opens.
 */
#include "acquisition/TF_ZelomatSetup.h"

#include "language/R4_Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int TextCaption = 3400;
constexpr int TextGroup = 3404;
constexpr int TextQuadMode = 3405;
constexpr int TextSpindleHub = 3406;
constexpr int TextEncoder = 3407;
constexpr int TextRefresh = 3409;
constexpr int TextEarlyLatewood = 3321;
constexpr int TextOk = 2000;
constexpr int TextIntegers = 32009;
constexpr int TextClick = 32010;
constexpr int TextWaitState = 32011;
constexpr int TextThreadIdle = 32012;
constexpr int TextBeep = 32013;
constexpr int TextSoundCard = 32014;
constexpr int TextLow = 32015;
constexpr int TextNormal = 32016;
constexpr int TextHigh = 32017;
constexpr int TextQuad1 = 32018;
constexpr int TextQuad2 = 32019;
constexpr int TextQuad4 = 32020;
constexpr int TextSignals = 32021;
constexpr int TextPriority = 32022;
constexpr int TextSimulator = 32029;

// Bounds of the spindle hub and encoder resolution fields, which show one decimal; the spin box
// clamps any value Fill passes from outside this range.
constexpr double SizeMinimum = 0.1;
constexpr double SizeMaximum = 99999999.9;
// Upper bound in milliseconds of the wait-state and thread-idle fields; their lower bound is 0.
constexpr int PauseMaximum = 200;

QDoubleSpinBox* SizeField(QWidget* parent) {
    auto* field = new QDoubleSpinBox(parent);
    field->setDecimals(1);
    field->setRange(SizeMinimum, SizeMaximum);
    return field;
}

QSpinBox* PauseField(QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setRange(0, PauseMaximum);
    return field;
}

// Refills box with the loaded texts in the given order and keeps the selected position, so a
// change of language does not alter the choice. Fill and Read convert these positions to settings,
// so the order of texts must stay as it is.
void FillChoices(QComboBox* box, std::initializer_list<int> texts) {
    const int current = box->currentIndex();
    box->clear();
    for (int text : texts) {
        box->addItem(LoadText(text));
    }
    box->setCurrentIndex(current);
}

} // namespace

TF_ZelomatSetup::TF_ZelomatSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_ZelomatSetup"));
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GB_Zelomat"));
    auto* form = new QFormLayout(group);
    CB_EarlyLatewood = new QCheckBox(group);
    CB_QuadMode = new QComboBox(group);
    E_SpindleHub = SizeField(group);
    E_EncoderResolution = SizeField(group);
    // The refresh cycle is kept in the settings only.
    E_RefreshCycle = new QSpinBox(group);
    E_RefreshCycle->setRange(1, 100000);
    E_RefreshCycle->hide();
    CB_Integers = new QCheckBox(group);
    CB_ClickSounds = new QCheckBox(group);
    E_WaitState = PauseField(group);
    E_ThreadIdle = PauseField(group);
    CB_Sound = new QComboBox(group);
    CB_Priority = new QComboBox(group);
    CB_Simulator = new QCheckBox(group);
    form->addRow(CB_EarlyLatewood);
    form->addRow(QString(), CB_QuadMode);
    form->addRow(QString(), E_SpindleHub);
    form->addRow(QString(), E_EncoderResolution);
    form->addRow(CB_Integers);
    form->addRow(CB_ClickSounds);
    form->addRow(QString(), E_WaitState);
    form->addRow(QString(), E_ThreadIdle);
    form->addRow(QString(), CB_Sound);
    form->addRow(QString(), CB_Priority);
    form->addRow(CB_Simulator);

    // The dialog has only an Ok button; closing the window any other way rejects it as with any
    // QDialog.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    FillChoices(CB_QuadMode, {TextQuad1, TextQuad2, TextQuad4});
    FillChoices(CB_Sound, {TextBeep, TextSoundCard});
    FillChoices(CB_Priority, {TextLow, TextNormal, TextHigh});
    ApplyTexts();
}

// Texts are applied again before each show so that captions follow the current language.
void TF_ZelomatSetup::showEvent(QShowEvent* event) {
    ApplyTexts();
    QDialog::showEvent(event);
}

void TF_ZelomatSetup::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    findChild<QGroupBox*>(QStringLiteral("GB_Zelomat"))->setTitle(LoadText(TextGroup));
    // The dialog holds a single group box, so this unnamed lookup finds the same one as above; its
    // layout is the form built in the constructor.
    auto* form = static_cast<QFormLayout*>(findChild<QGroupBox*>()->layout());
    // Sets a field's caption only when the form holds a QLabel for that field; otherwise the call
    // does nothing.
    const auto label = [form](QWidget* field, int text) {
        if (auto* caption = qobject_cast<QLabel*>(form->labelForField(field))) {
            caption->setText(LoadText(text));
        }
    };
    label(CB_QuadMode, TextQuadMode);
    label(E_SpindleHub, TextSpindleHub);
    label(E_EncoderResolution, TextEncoder);
    label(E_WaitState, TextWaitState);
    label(E_ThreadIdle, TextThreadIdle);
    label(CB_Sound, TextSignals);
    label(CB_Priority, TextPriority);
    E_RefreshCycle->setToolTip(LoadText(TextRefresh));
    CB_EarlyLatewood->setText(LoadText(TextEarlyLatewood));
    CB_Integers->setText(LoadText(TextIntegers));
    CB_ClickSounds->setText(LoadText(TextClick));
    CB_Simulator->setText(LoadText(TextSimulator));
    FillChoices(CB_QuadMode, {TextQuad1, TextQuad2, TextQuad4});
    FillChoices(CB_Sound, {TextBeep, TextSoundCard});
    FillChoices(CB_Priority, {TextLow, TextNormal, TextHigh});
    if (auto* ok = findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)) {
        ok->setText(LoadText(TextOk));
    }
}

void TF_ZelomatSetup::Fill(const TChoices& choices) {
    Filled = choices;
    const TZelomatSettings& settings = choices.Settings;
    CB_EarlyLatewood->setChecked(choices.EarlyLatewood);
    // Stored modes 1 to 3 become list positions 0 to 2, and anything outside is clamped first: 0
    // shows the first entry and 7 the third.
    CB_QuadMode->setCurrentIndex(std::clamp(settings.QuadMode, 1, 3) - 1);
    E_SpindleHub->setValue(settings.SpindleHub);
    E_EncoderResolution->setValue(settings.EncoderResolution);
    E_RefreshCycle->setValue(settings.RefreshCycle);
    CB_Integers->setChecked(settings.RoundValues);
    CB_ClickSounds->setChecked(settings.ClickSounds);
    E_WaitState->setValue(settings.WaitState);
    E_ThreadIdle->setValue(settings.ThreadIdle);
    // Position 0 is the beep and 1 the sound card, in the order FillChoices was given.
    CB_Sound->setCurrentIndex(settings.MMSystem ? 1 : 0);
    CB_Priority->setCurrentIndex(std::clamp(settings.ThreadPriority, 0, 2));
    CB_Simulator->setChecked(settings.Simulator);
}

TF_ZelomatSetup::TChoices TF_ZelomatSetup::Read() const {
    // Starting from the kept copy carries over every setting without a field, including the
    // refresh cycle, which Fill shows but Read never reads back.
    TChoices choices = Filled;
    TZelomatSettings& settings = choices.Settings;
    choices.EarlyLatewood = CB_EarlyLatewood->isChecked();
    // The inverse of Fill: positions 0 to 2 go back to modes 1 to 3.
    settings.QuadMode = CB_QuadMode->currentIndex() + 1;
    settings.SpindleHub = E_SpindleHub->value();
    settings.EncoderResolution = E_EncoderResolution->value();
    settings.RoundValues = CB_Integers->isChecked();
    settings.ClickSounds = CB_ClickSounds->isChecked();
    settings.WaitState = E_WaitState->value();
    settings.ThreadIdle = E_ThreadIdle->value();
    settings.MMSystem = CB_Sound->currentIndex() == 1;
    settings.ThreadPriority = CB_Priority->currentIndex();
    settings.Simulator = CB_Simulator->isChecked();
    return choices;
}
