// GuiProgressProxy: the progress sink of the wizards. It turns the stage and
// step reports of a package-manager call or a tree copy into the value of one
// progress bar, and carries the user's cancel back: Step and NextStage answer
// false once SetCancelled(true) was called, until the next Reset.
//
// Reports may come from a worker thread or from the GUI thread. A worker
// never touches the widget: each change is queued to the GUI thread, which
// sets the value and repaints; on the GUI thread the change is made at once.
// The bar moves in steps of 2 and lags the position by one step, so it never
// goes back and shows 100 only through Finish, which the controllers take as
// the end of the work.
#pragma once

#include <QPointer>
#include <QProgressBar>
#include <atomic>
#include <cstdint>

#include "ccprogress.h"
#include "ccprogressstages.h"

class QCoreApplication;
class QThread;

class GuiProgressProxy : public CcProgress {
public:
    // The application object is the context of the queued changes.
    GuiProgressProxy(QProgressBar* bar, QCoreApplication* app);
    ~GuiProgressProxy() override;

    GuiProgressProxy(const GuiProgressProxy&) = delete;
    GuiProgressProxy& operator=(const GuiProgressProxy&) = delete;

    bool SetFlag(bool value) override;
    bool GetFlag() override;
    bool IsCancelled() override;
    bool SetStages(const int32_t* newStages, int32_t numStages) override;
    bool SetStageLengths(const int32_t* newLengths, int32_t numLengths) override;
    bool SetCurrentStageLength(int32_t length) override;
    bool Notify(int32_t value) override;
    bool Step(int32_t amount) override;
    bool NextStage() override;
    bool Reset() override;

    // Called by the GUI thread's cancel handling.
    bool SetCancelled(bool value);
    // While set, every step reported on the GUI thread first handles the
    // events waiting there: work that runs on the GUI thread in pieces (the
    // backup's copy) keeps its window answering, Cancel included.
    void SetAnswering(bool value) { answering = value; }
    // Runs the bar on to 100.
    void Finish();

    // The last value this proxy gave the bar (100 once finished).
    int32_t LastValue() const { return m_lastValue.load(); }
    int32_t PercentShown() const { return percentShown; }
    int32_t CurrentStage() const { return currentStage; }

private:
    static int32_t ToNearestInt(double x) { return CcToNearestInt(x); }
    void AnimateTo(int32_t target);
    // The bar's value, or its reset (no indicator) before the value.
    void ShowValue(int32_t value, bool resetFirst = false);

    QCoreApplication* app;
    QPointer<QProgressBar> bar;
    // The bar's thread, taken at construction: a worker never reads the widget.
    QThread* guiThread;
    bool configured = false;
    bool answering = false;
    uint8_t flag = 0;
    std::atomic<bool> cancelled{false};
    CcProgressStages stages;
    int32_t currentStage = 0;
    int32_t stepsDone = 0;
    int32_t percentShown = 0;
    std::atomic<int32_t> m_lastValue{0};
};
