/*
 * Implements the counter-box link, its polling worker and the program-wide signal player. The GUI
 * thread only raises atomic request flags. The worker detects adapters once, then loops RunCycle,
 * which serves one request or reads the counter. Results go back to the GUI thread through
 * Synchronise, which queues a call on the link's thread and waits for it to finish. The wait keeps
 * checking for interruption, so StopWorker can end a worker even while it waits on the GUI thread.
 */
#include "acquisition/XUSBKorbyx.h"

#include "acquisition/R4_AdapterBus.h"

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

/// How often a worker waiting for the GUI thread looks whether it was told to end.
constexpr auto StopCheckInterval = std::chrono::milliseconds(2);

// One player for the whole program, made on first use; it starts empty, so nothing sounds until
// SetSignalPlayer installs one.
TSignalPlayer& Player() {
    static TSignalPlayer player;
    return player;
}

QThread::Priority ThreadPriority(int priority) {
    constexpr QThread::Priority priorities[] = {QThread::IdlePriority, QThread::NormalPriority,
                                                QThread::HighestPriority};
    // There is no bounds check here: callers pass only 0 to 2, which SetPriority ensures.
    return priorities[priority];
}

} // namespace

void SetSignalPlayer(TSignalPlayer player) {
    Player() = std::move(player);
}

void PlaySignal(int signal, bool soundCard) {
    // A click sounds only through the sound card; with the beep it is dropped like an unknown
    // number.
    const bool known = signal == SignalLow || signal == SignalHigh || signal == SignalError ||
                       (signal == SignalClick && soundCard);
    if (known && Player()) {
        Player()(signal, soundCard);
    }
}

QString BitnessLabel() {
    return sizeof(void*) == 8 ? QStringLiteral(" [64bit]") : QStringLiteral(" [32bit]");
}

bool TFetchThread::Synchronise(const std::function<void()>& call) {
    struct TCall {
        std::mutex Lock;
        std::condition_variable Done;
        bool Finished = false;
        bool Abandoned = false;
    };
    // The state is shared with the queued call, so it stays alive when the worker gives up and
    // returns before the GUI thread runs the call.
    auto state = std::make_shared<TCall>();
    QMetaObject::invokeMethod(
        &Owner,
        [state, call] {
            {
                std::lock_guard guard(state->Lock);
                // The worker has given up and no longer waits, so the call is skipped.
                if (state->Abandoned) {
                    return;
                }
            }
            call();
            std::lock_guard guard(state->Lock);
            state->Finished = true;
            state->Done.notify_all();
        },
        Qt::QueuedConnection);
    // A plain blocking call would deadlock when the GUI thread waits for this worker to end.
    std::unique_lock lock(state->Lock);
    while (!state->Finished) {
        if (isInterruptionRequested()) {
            state->Abandoned = true;
            return false;
        }
        // Wakes at least every StopCheckInterval to look for interruption, even when no
        // notification comes.
        state->Done.wait_for(lock, StopCheckInterval);
    }
    return true;
}

void TFetchThread::Stop() {
    requestInterruption();
}

void TFetchThread::run() {
    // Detection runs once before the first cycle, so the initial request served by that cycle
    // finds the protocol in place.
    Owner.Detect();
    while (!isInterruptionRequested()) {
        Owner.RunCycle();
        const int idle = Owner.ThreadIdle.load();
        // With an idle time of 0 the loop runs without pausing.
        if (idle > 0) {
            Owner.Pause(idle);
        }
    }
}

TXUSBKorbyx::TXUSBKorbyx(std::unique_ptr<TAdapterBus> bus, bool startWorker, QObject* parent)
    : QObject(parent), AdapterBus(std::move(bus)), Threaded(startWorker) {
    SetPause([](int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    });
    // Makes the first cycle initialise the box.
    InitRequest = true;
    if (Threaded) {
        StartWorker();
    }
}

TXUSBKorbyx::~TXUSBKorbyx() {
    StopWorker();
    // The worker is stopped first because it uses Protocol and the adapter; both are released only
    // after it has ended.
    Protocol.reset();
    AdapterBus->CloseIoWarrior();
}

void TXUSBKorbyx::SetPause(TPauseFunction pause) {
    Pause = std::move(pause);
}

void TXUSBKorbyx::StartWorker() {
    Worker = std::make_unique<TFetchThread>(*this);
    Worker->start(QThread::NormalPriority);
}

void TXUSBKorbyx::StopWorker() {
    if (!Worker) {
        return;
    }
    Worker->Stop();
    Worker->wait();
    Worker.reset();
}

void TXUSBKorbyx::RestartWorker() {
    StopWorker();
    // Forgetting the kind makes the new worker's detection treat any adapter it finds as newly
    // connected.
    Kind = KindNone;
    InitRequest = true;
    if (Threaded) {
        StartWorker();
    }
}

void TXUSBKorbyx::SetPriority(int priority) {
    if (priority < 0 || priority > 2) {
        return;
    }
    WorkerPriority = priority;
    // A running worker takes the new priority at once; a worker started later begins at normal
    // priority.
    if (Worker) {
        Worker->setPriority(ThreadPriority(priority));
    }
}

void TXUSBKorbyx::SetValue(int value) {
    // The value is stored before the flag is set, so a worker that sees the flag reads the new
    // value.
    PresetValue = value;
    PresetRequest = true;
}

void TXUSBKorbyx::SetQuadModeAndInit(int mode) {
    QuadMode = mode;
    InitRequest = true;
}

void TXUSBKorbyx::RequestDetection() {
    DetectionRequest = true;
}

QString TXUSBKorbyx::FriendlyName() const {
    std::lock_guard guard(NameLock);
    return AdapterName;
}

void TXUSBKorbyx::Detect() {
    const bool wasActive = Active();
    // The previous protocol and adapter are closed before probing, so a failed probe leaves no
    // protocol and a kind of none.
    Protocol.reset();
    AdapterBus->CloseIoWarrior();
    int kind = KindNone;
    QString serial;
    if (TIoWarriorPorts* ports = AdapterBus->OpenIoWarrior(serial)) {
        kind = KindIoWarrior;
        Protocol = std::make_unique<TIoWarriorProtocol>(*ports, [this] {
            // The IO-Warrior protocol calls this after each byte it sends; the wait is read anew
            // each time, so a change applies at once.
            const int wait = WaitState.load();
            if (wait > 0) {
                Pause(wait);
            }
        });
    }
    // Probed second, a CompuLAB adapter replaces the IO-Warrior protocol when both answer.
    if (TCompuLabPorts* ports = AdapterBus->ProbeCompuLab()) {
        kind = KindCompuLab;
        Protocol = std::make_unique<TCompuLabProtocol>(*ports);
    }
    if (kind != KindNone && !wasActive) {
        InitRequest = true;
    }
    QString name = QStringLiteral("n/c");
    if (kind == KindCompuLab) {
        name = QStringLiteral("USB Korbyx/µKorbyx") + BitnessLabel();
    } else if (kind == KindIoWarrior) {
        // The serial is read as hexadecimal and shown in decimal: "1A" becomes 26.
        name = QStringLiteral("µKorbyx v3 Serial #") +
               QString::number(serial.toULongLong(nullptr, 16)) + BitnessLabel();
    }
    {
        // FriendlyName reads the name from the GUI thread, hence the lock.
        std::lock_guard guard(NameLock);
        AdapterName = name;
    }
    Kind = kind;
}

void TXUSBKorbyx::CallGui(const std::function<void()>& call) {
    if (QThread::currentThread() == thread()) {
        call();
    } else if (Worker) {
        Worker->Synchronise(call);
    }
}

void TXUSBKorbyx::RunCycle() {
    // Each exchange reads and clears its flag in one step, so a request raised while another is
    // served waits for a later cycle. The order gives initialisation precedence over preset and
    // preset over detection; a cycle that serves a request reads nothing.
    if (InitRequest.exchange(false)) {
        ServeInit();
    } else if (PresetRequest.exchange(false)) {
        if (Protocol) {
            Protocol->PresetCounter(PresetValue.load());
        }
    } else if (DetectionRequest.exchange(false)) {
        ServeDetection();
    } else {
        ReadAndDeliver();
    }
}

void TXUSBKorbyx::ServeInit() {
    // The worker waits while the GUI thread talks to the box: never both at once.
    CallGui([this] {
        if (Protocol) {
            Protocol->InitBox(QuadMode.load());
        }
    });
}

void TXUSBKorbyx::ServeDetection() {
    const int before = Kind.load();
    Detect();
    const int after = Kind.load();
    // Only a change of kind is reported: IO-Warrior to none sends false, and IO-Warrior to
    // CompuLAB sends true.
    if (after != before) {
        CallGui([this, after] { emit OnStateChange(after != KindNone); });
    }
}

void TXUSBKorbyx::ReadAndDeliver() {
    TKorbyxReading reading;
    if (Protocol) {
        // The previous trigger is passed back to the protocol; without a protocol the reading
        // keeps its default values.
        reading = Protocol->ReadCounter(LastReadTrigger);
    }
    LastReadTrigger = reading.Trigger;
    if (ClickSounds && reading.Value != LastReadValue && reading.Value != KorbyxZero) {
        PlaySignal(SignalClick, SoundCard);
    }
    LastReadValue = reading.Value;
    const int kind = Kind.load();
    // The kind is taken in the worker, so validity reflects the adapter at the time of the
    // reading.
    CallGui([this, reading, kind] { Deliver(reading, kind); });
}

void TXUSBKorbyx::Deliver(const TKorbyxReading& reading, int kind) {
    CurrentRawValue = reading.Value;
    CurrentTrigger = reading.Trigger;
    LastA = reading.A;
    LastB = reading.B;
    LastC = reading.C;
    // A reading whose three raw bytes are all 0xFF counts as floating and is never valid; without
    // an adapter no reading is valid.
    const bool floating = reading.A == 0xFF && reading.B == 0xFF && reading.C == 0xFF;
    CurrentValid = !floating && kind != KindNone;
    CurrentValue = reading.Value;
    emit OnInData(CurrentValue, CurrentTrigger, CurrentValid);
}
