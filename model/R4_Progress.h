#pragma once

#include <QString>

/// What a long operation (loading or saving a project, scans) reports to the progress window
/// and how it learns that the user wants to stop. The window layer implements it; the core
/// calls it between steps. Implementations keep the user interface alive in Step (processing
/// pending events at most every few tens of milliseconds).
class TProgressSink {
public:
    virtual ~TProgressSink() = default;

    /// Shows the window with a bar from 0 to maximum.
    virtual void Start(int maximum) = 0;
    /// Sets the bar's maximum again (the number of items became known).
    virtual void SetRange(int maximum) = 0;
    virtual void SetText(const QString& text) = 0;
    /// Advances the bar by one.
    virtual void Step() = 0;
    /// Closes the window and restores the normal cursor.
    virtual void Finish() = 0;
    /// The user has pressed the cancel button since the last question.
    virtual bool CancelRequested() = 0;
    /// Asks question (Yes/No); true when the operation is to stop, which is any answer but
    /// No. On No the cancel request is cleared.
    virtual bool AskAbort(const QString& question) = 0;
    /// A warning box with an OK button; the operation goes on afterwards.
    virtual void ShowWarning(const QString& text) = 0;
};

/// A sink that shows nothing and never cancels: for r4tool, backups and tests.
class TSilentProgress : public TProgressSink {
public:
    void Start(int) override {}
    void SetRange(int) override {}
    void SetText(const QString&) override {}
    void Step() override {}
    void Finish() override {}
    bool CancelRequested() override { return false; }
    bool AskAbort(const QString&) override { return true; }
    void ShowWarning(const QString&) override {}
};
