#pragma once

#include "acquisition/R4_KorbyxProtocol.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TAdapterBus;
class TXUSBKorbyx;

/// Signals of the measuring window: 0 low, 1 high, 2 error, 5 click.
enum TSignal : int { SignalLow = 0, SignalHigh = 1, SignalError = 2, SignalClick = 5 };

/// Where signals sound; the window library installs the program's player at start-up, tests
/// a recorder. It may be called from the measuring link's worker thread.
using TSignalPlayer = std::function<void(int signal, bool soundCard)>;
void SetSignalPlayer(TSignalPlayer player);
/// Plays signal 0, 1, 2 or 5 (the click only through the sound card); other numbers play
/// nothing.
void PlaySignal(int signal, bool soundCard);

/// The worker that polls the counter box: it runs the link's cycle until it is told to end.
class TFetchThread : public QThread {
public:
    explicit TFetchThread(TXUSBKorbyx& owner) : Owner(owner) {}
    /// Runs call in the owner's (GUI) thread and waits for it; gives up when the worker is
    /// told to end meanwhile (false then, and the call will not run).
    bool Synchronise(const std::function<void()>& call);
    /// Tells the worker to end; also ends a wait in Synchronise.
    void Stop();

protected:
    void run() override;

private:
    TXUSBKorbyx& Owner;
};

/// The link to the counter box of the measuring table: detects the adapter, initialises the
/// box, polls the counter in a worker thread and hands every reading to the GUI thread
/// (OnInData). Requests from the GUI thread are flags that the worker serves one per cycle:
/// initialisation, preset, re-detection. All adapter access happens in the worker, except
/// the box's initialisation, which runs in the GUI thread while the worker waits for it.
class TXUSBKorbyx : public QObject {
    Q_OBJECT
public:
    /// Looks for adapters on bus. With startWorker false no worker runs: tests call Detect
    /// and RunCycle themselves in the GUI thread.
    explicit TXUSBKorbyx(std::unique_ptr<TAdapterBus> bus, bool startWorker = true,
                         QObject* parent = nullptr);
    ~TXUSBKorbyx() override;

    /// Direction of measurement, kept for the measuring window (which applies it).
    bool Direction = false;
    quint8 RawA() const { return LastA; }
    quint8 RawB() const { return LastB; }
    quint8 RawC() const { return LastC; }
    /// The counter value of the last reading.
    int Value() const { return CurrentValue; }
    /// Asks the worker to preset the box's counter to value.
    void SetValue(int value);
    int RawValue() const { return CurrentRawValue; }
    bool Active() const { return Kind.load() != KindNone; }
    int Quadmode() const { return QuadMode.load(); }
    bool Trigger() const { return CurrentTrigger; }
    bool Valid() const { return CurrentValid; }
    int KorbyxType() const { return Kind.load(); }
    /// The adapter's display name with the build's bitness, or "n/c".
    QString FriendlyName() const;
    /// The adapter the worker reaches (the simulator's controls are there).
    TAdapterBus& Bus() const { return *AdapterBus; }

    /// Milliseconds paused after every byte sent through the IO-Warrior.
    std::atomic<int> WaitState{1};
    /// Milliseconds paused after every cycle of the worker.
    std::atomic<int> ThreadIdle{1};
    std::atomic<bool> ClickSounds{true};
    /// Signals through the sound card rather than the beep.
    std::atomic<bool> SoundCard{false};
    int Priority() const { return WorkerPriority; }
    /// 0 idle, 1 normal, 2 highest; other values change nothing.
    void SetPriority(int priority);

    /// Stores the quadrature mode (1..3) and asks for the box's initialisation.
    void SetQuadModeAndInit(int mode);
    void RequestDetection();
    /// Ends the worker and starts a fresh one at normal priority, which detects first (a link
    /// made without a worker starts none).
    void RestartWorker();
    /// How the worker pauses (default: sleeping); tests record pauses instead.
    void SetPause(TPauseFunction pause);

    /// Looks for the adapters: the CompuLAB adapter wins over an IO-Warrior. A change from
    /// no adapter to one asks for the box's initialisation. Runs in the worker.
    void Detect();
    /// One cycle of the worker: serves one request, or reads the counter and delivers the
    /// reading. Run in the GUI thread (tests), its calls into the GUI thread run directly.
    void RunCycle();

    /// The requests a cycle serves.
    bool InitRequested() const { return InitRequest.load(); }
    bool PresetRequested() const { return PresetRequest.load(); }
    bool DetectionRequested() const { return DetectionRequest.load(); }

signals:
    /// Every reading, in the GUI thread.
    void OnInData(int value, bool triggered, bool valid);
    /// A re-detection found another adapter kind; state: an adapter is present.
    void OnStateChange(bool state);

private:
    friend class TFetchThread;
    void StartWorker();
    void StopWorker();
    /// Runs call in the GUI thread: directly when already there, else through the worker.
    void CallGui(const std::function<void()>& call);
    void ServeInit();
    void ServeDetection();
    void ReadAndDeliver();
    void Deliver(const TKorbyxReading& reading, int kind);

    std::unique_ptr<TAdapterBus> AdapterBus;
    std::unique_ptr<TKorbyxProtocol> Protocol;
    TPauseFunction Pause;
    std::unique_ptr<TFetchThread> Worker;
    const bool Threaded;
    int WorkerPriority = 1;

    // Requests from the GUI thread.
    std::atomic<bool> InitRequest{false};
    std::atomic<bool> PresetRequest{false};
    std::atomic<bool> DetectionRequest{false};
    std::atomic<int> PresetValue{0};
    std::atomic<int> QuadMode{1};

    // The worker's results of detection and reading.
    std::atomic<int> Kind{KindNone};
    mutable std::mutex NameLock;
    QString AdapterName = QStringLiteral("n/c");
    int LastReadValue = 0;
    bool LastReadTrigger = false;

    // The component's state, set in the GUI thread by the delivery.
    int CurrentValue = 0;
    int CurrentRawValue = KorbyxZero;
    quint8 LastA = 0;
    quint8 LastB = 0;
    quint8 LastC = 0;
    bool CurrentTrigger = false;
    bool CurrentValid = false;
};

/// " [64bit]" or " [32bit]": the width of this build's pointers.
QString BitnessLabel();
