// The measuring window driven through its reading handler by a simulated table, and the main
// window's measuring commands from the menu to the record in the project.
#include "acquisition/TF_Zelomat.h"
#include "acquisition/R4_KorbyxSimulator.h"
#include "acquisition/TF_ZelomatSetup.h"
#include "acquisition/XUSBKorbyx.h"
#include "language/R4_Text.h"
#include "model/TF_EditRecord.h"
#include "platform/R4_Registry.h"
#include "shell/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int TextConnectionBroken = 3317;

/// The window over a simulated table whose link runs only when the test runs its cycle.
class ZelomatWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SaveZelomatSettings(TZelomatSettings());
        SetDialogService(&Answers);
        SetSignalPlayer([this](int signal, bool) { Signals.push_back(signal); });
        Window.CreateLink = [this](bool) {
            auto simulator = std::make_unique<TKorbyxSimulator>(KindIoWarrior);
            Box = simulator.get();
            auto link = std::make_unique<TXUSBKorbyx>(std::move(simulator), false);
            link->SetPause([](int) {});
            return link;
        };
        Record.Keycode = QStringLiteral("ABC01");
        Window.SetRecord(&Record);
    }
    void TearDown() override {
        SetSignalPlayer(nullptr);
        SetDialogService(nullptr);
    }
    /// Shows the window (as Measure does) and runs the link until the box reads its zero.
    void Open() {
        Window.show();
        Link().Detect();
        Cycles(4); // detection, initialisation, preset to the mark, a reading
        Signals.clear();
    }
    TXUSBKorbyx& Link() { return *Window.Korbyx(); }
    void Cycles(int count) {
        for (int cycle = 0; cycle < count; ++cycle) {
            Link().RunCycle();
        }
    }
    /// Moves the table by lines and presses the trigger.
    void Ring(int lines) {
        Box->Move(lines);
        Box->PressTrigger();
        Cycles(1);
    }
    QString ValueShown() const { return QString::number(Window.LCD_Value->value(), 'f', 1); }

    TScriptedDialogs Answers;
    std::vector<int> Signals;
    TRecord Record;
    TF_Zelomat Window;
    TKorbyxSimulator* Box = nullptr;
};

TEST_F(ZelomatWindow, OpensAtTheMinimumSizeOrLarger) {
    Open();
    EXPECT_GE(Window.width(), 640);
    EXPECT_GE(Window.height(), 480);
    EXPECT_TRUE(Window.L_State->text().startsWith(QStringLiteral("µKorbyx v3 Serial #6699")));
}

TEST_F(ZelomatWindow, ReadingsBecomeRingsInTheMeasuringDirection) {
    Open();
    Box->Move(-1000); // counting down: forward when the direction is false
    Cycles(1);
    EXPECT_EQ(ValueShown(), QStringLiteral("500.0"));
    Box->PressTrigger();
    Cycles(1);
    ASSERT_EQ(Window.Measurement().Entries.size(), 1u);
    EXPECT_EQ(Window.Measurement().Entries[0].Width, 500);
    EXPECT_EQ(Window.LCD_Ring->intValue(), 2);
    EXPECT_TRUE(Window.B_Ok->isEnabled());

    Answers.Answers = {TAnswer::Yes};
    Window.SB_DirectionClick();
    EXPECT_TRUE(Link().Direction);
    Cycles(1); // the preset to the mark
    Ring(-1000);
    EXPECT_EQ(ValueShown(), QStringLiteral("-500.0"));
    EXPECT_EQ(Window.Measurement().Entries.size(), 1u);
    EXPECT_EQ(Signals, (std::vector<int>{SignalLow, SignalError}));
}

TEST_F(ZelomatWindow, OkWritesTheRingsAndCancelAsksFirst) {
    Open();
    Ring(-50);
    Ring(-27); // 13.5 rounds to 14
    Ring(-25); // 12.5 rounds to 12
    Answers.Answers = {TAnswer::No};
    Window.B_CancelClick();
    EXPECT_TRUE(Window.isVisible());
    Window.B_OkClick();
    EXPECT_FALSE(Window.isVisible());
    EXPECT_EQ(Window.Result, 0);
    EXPECT_EQ(Record.Values.items(), (std::vector<double>{25, 14, 12}));
    EXPECT_TRUE(Record.Header.contains(QStringLiteral("DAQ=Zelomat x1")));
    EXPECT_EQ(Window.Korbyx(), nullptr); // the link ends with the window
}

TEST_F(ZelomatWindow, CancelDiscardsTheMeasurement) {
    Open();
    Ring(-50);
    Answers.Answers = {TAnswer::Yes};
    Window.B_CancelClick();
    EXPECT_FALSE(Window.isVisible());
    EXPECT_EQ(Window.Result, 1);
    EXPECT_EQ(Record.Length(), 0);
    EXPECT_TRUE(Answers.Log.back().startsWith(LoadText(3312) + QStringLiteral("\r\n") +
                                              LoadText(3313) + QStringLiteral("\r\n") +
                                              LoadText(3314)));
}

TEST_F(ZelomatWindow, EarlyAndLatewoodFromTheSetupDialog) {
    Open();
    QTimer::singleShot(0, &Window, [this] {
        Window.F_Setup->CB_EarlyLatewood->setChecked(true);
        Window.F_Setup->accept();
    });
    Window.M_SetupClick();
    Link().Detect(); // as the restarted worker does
    Cycles(3);       // initialisation, the preset to the mark, a reading
    EXPECT_TRUE(Window.P_EarlyLate->isVisible());
    Ring(-60);
    EXPECT_FALSE(Window.B_Ok->isEnabled());
    EXPECT_EQ(Window.P_EarlyLate->text(), LoadText(32006));
    Ring(-20);
    EXPECT_TRUE(Window.B_Ok->isEnabled());
    Ring(-40); // an earlywood half, then deleted with its ring
    Answers.Answers = {TAnswer::Yes};
    Window.M_DeleteLastClick();
    EXPECT_EQ(Window.P_EarlyLate->text(), LoadText(32005));
    EXPECT_TRUE(Window.B_Ok->isEnabled());
    Window.B_OkClick();
    EXPECT_EQ(Record.Values.items(), std::vector<double>{40});
    EXPECT_EQ(Record.Ratios.items(), std::vector<double>{3});
}

TEST_F(ZelomatWindow, LostConnectionIsShownAndMeasuringResumes) {
    Open();
    Ring(-100);
    Box->SetPlugged(false);
    Cycles(1);            // a reading of floating lines before detection notices
    Window.Timer1Timer(); // the first tick also initialises the box
    Cycles(3);
    EXPECT_EQ(Window.L_State->text(), LoadText(TextConnectionBroken));
    EXPECT_EQ(Window.Measurement().Entries.size(), 1u);

    Box->SetPlugged(true);
    Window.Timer1Timer();
    Cycles(4); // the detection, the box's initialisation, the preset to the mark, a reading
    EXPECT_TRUE(Window.L_State->text().startsWith(QStringLiteral("µKorbyx")));
    EXPECT_EQ(ValueShown(), QStringLiteral("0.0"));
    Ring(-30);
    Window.B_OkClick();
    EXPECT_EQ(Record.Values.items(), (std::vector<double>{50, 15}));
}

class MeasuringCommands : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        TProject* project = CurrentProject();
        Group = project->Groups.front().get();
        project->ActiveGroup = Group;
    }
    /// Runs steps one after another from a timer inside the modal windows; each step returns
    /// true when it is done. Gives up (closing the open window) after 20 seconds.
    void Drive(std::vector<std::function<bool()>> steps) {
        StepsGiven = steps.size();
        auto* timer = new QTimer(Window.get());
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        auto next = std::make_shared<size_t>(0);
        QObject::connect(timer, &QTimer::timeout, [this, timer, clock, next, steps] {
            if (*next < steps.size() && steps[*next]()) {
                ++*next;
            }
            if (*next == steps.size() || clock->elapsed() > 20000) {
                timer->stop();
                StepsDone = *next;
                if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    open->done(QDialog::Rejected);
                }
            }
        });
        timer->start(20);
    }
    static TF_Zelomat* MeasuringWindow() {
        return qobject_cast<TF_Zelomat*>(QApplication::activeModalWidget());
    }
    static bool EnterKeycode(const QString& keycode) {
        auto* editor = qobject_cast<TF_EditRecord*>(QApplication::activeModalWidget());
        if (!editor) {
            return false;
        }
        editor->Core().SetRequired(TRequiredField::Keycode, keycode);
        editor->accept();
        return true;
    }

    TGroup* Group = nullptr;
    size_t StepsGiven = 0;
    size_t StepsDone = 0;
};

TEST_F(MeasuringCommands, MeasuresAtTheSimulatedTableThroughALostConnection) {
    qputenv("ROVA4_KORBYX_SIMULATOR", "3");
    TExtRegistry().WriteInteger(QStringLiteral("ZelomatRefreshCycle"), 50);
    const auto rings = [](size_t count) {
        return [count] {
            return MeasuringWindow() && MeasuringWindow()->Measurement().Entries.size() == count;
        };
    };
    const auto valueShown = [](int value) {
        return [value] {
            return MeasuringWindow() && MeasuringWindow()->LCD_Value->intValue() == value;
        };
    };
    const auto state = [](bool broken) {
        return [broken] {
            if (!MeasuringWindow()) {
                return false;
            }
            const QString text = MeasuringWindow()->L_State->text();
            return broken ? text == LoadText(TextConnectionBroken)
                          : text.startsWith(QStringLiteral("µKorbyx"));
        };
    };
    const auto act = [](std::function<void(TKorbyxSimulator&)> action) {
        return [action] {
            if (!MeasuringWindow()) {
                return false;
            }
            action(*MeasuringWindow()->Simulator());
            return true;
        };
    };
    Drive({[] { return EnterKeycode(QStringLiteral("TABLE1")); },
           [] { return MeasuringWindow() && MeasuringWindow()->Simulator(); }, state(false),
           valueShown(0), act([](auto& box) { box.Move(-2000); }), valueShown(1000),
           act([](auto& box) { box.PressTrigger(); }), rings(1),
           act([](auto& box) { box.SetPlugged(false); }), state(true),
           act([](auto& box) { box.SetPlugged(true); }), state(false), valueShown(0),
           act([](auto& box) { box.Move(-1000); }), valueShown(500),
           act([](auto& box) { box.PressTrigger(); }), rings(2),
           [] {
               if (MeasuringWindow()) {
                   MeasuringWindow()->B_OkClick();
               }
               return true;
           }});
    Window->Command(QStringLiteral("M_AquireZelomat"))->trigger();
    qunsetenv("ROVA4_KORBYX_SIMULATOR");
    SaveZelomatSettings(TZelomatSettings());

    EXPECT_EQ(StepsDone, StepsGiven);
    ASSERT_EQ(CurrentProject()->Records.size(), 1u);
    const TRecord& record = *CurrentProject()->Records.front();
    EXPECT_EQ(record.Keycode, QStringLiteral("TABLE1"));
    EXPECT_EQ(record.Owner, Group);
    EXPECT_EQ(record.Values.items(), (std::vector<double>{1000, 500}));
}

TEST_F(MeasuringCommands, HeaderCancelledLeavesNoRecord) {
    Drive({[] {
        auto* editor = qobject_cast<TF_EditRecord*>(QApplication::activeModalWidget());
        if (editor) {
            editor->reject();
        }
        return editor != nullptr;
    }});
    Window->Command(QStringLiteral("M_AquireZelomat"))->trigger();
    EXPECT_EQ(StepsDone, StepsGiven);
    EXPECT_TRUE(CurrentProject()->Records.empty());
}

TEST_F(MeasuringCommands, RefuseAFixedOrMissingActiveGroup) {
    for (const char* command : {"M_AquireZelomat", "M_Manual"}) {
        Group->Fixed = true;
        Window->Command(QString::fromLatin1(command))->trigger();
        EXPECT_EQ(Answers.Log.takeLast(), LoadText(513) + QStringLiteral("\r\n") + LoadText(514));
        Group->Fixed = false;
        CurrentProject()->ActiveGroup = nullptr;
        Window->Command(QString::fromLatin1(command))->trigger();
        EXPECT_EQ(Answers.Log.takeLast(), LoadText(522));
        CurrentProject()->ActiveGroup = Group;
        EXPECT_TRUE(CurrentProject()->Records.empty()) << command;
    }
}

TEST_F(MeasuringCommands, ManualEntryKeepsTheTypedRecordInTheActiveGroup) {
    Drive({[] { return EnterKeycode(QStringLiteral("HAND1")); }});
    Window->Command(QStringLiteral("M_Manual"))->trigger();
    ASSERT_EQ(CurrentProject()->Records.size(), 1u);
    const TRecord& record = *CurrentProject()->Records.front();
    EXPECT_EQ(record.Keycode, QStringLiteral("HAND1"));
    EXPECT_TRUE(record.Header.contains(QStringLiteral("DAQ=Manual Data Entry")));
    EXPECT_EQ(record.Owner, Group);
    EXPECT_TRUE(CurrentProject()->Modified);
}

} // namespace
