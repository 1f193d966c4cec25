/*
 * Turns counted steps into a percentage and moves a progress bar towards it. Stage weights and
 * lengths come first; Step then adds to the count within the current stage, and NextStage starts
 * the count again at 0. Both reach the widget through AnimateTo and ShowValue, the one place that
 * chooses between a direct change and a queued one. The atomic cancel flag travels the other way,
 * as the return value of Step and NextStage.
 */
#include "guiprogressproxy.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

GuiProgressProxy::GuiProgressProxy(QProgressBar* bar, QCoreApplication* app)
    : app(app), bar(bar), guiThread(bar != nullptr ? bar->thread() : nullptr)
{
    Reset();
}

GuiProgressProxy::~GuiProgressProxy() = default;

bool GuiProgressProxy::SetFlag(bool value)
{
    flag = value ? 1 : 0;
    return true;
}

bool GuiProgressProxy::GetFlag()
{
    return flag != 0;
}

bool GuiProgressProxy::IsCancelled()
{
    return cancelled.load();
}

bool GuiProgressProxy::SetCancelled(bool value)
{
    cancelled.store(value);
    return true;
}

bool GuiProgressProxy::SetStages(const int32_t* newStages, int32_t count)
{
    if (!stages.SetWeights(newStages, count))
        return false;
    configured = true;
    return true;
}

bool GuiProgressProxy::SetStageLengths(const int32_t* newLengths, int32_t count)
{
    if (!stages.SetLengths(newLengths, count))
        return false;
    configured = true;
    return true;
}

bool GuiProgressProxy::SetCurrentStageLength(int32_t length)
{
    // Step(0) counts nothing; it places the steps already reported on the new scale.
    if (stages.SetLength(currentStage, length))
        Step(0);
    return true;
}

bool GuiProgressProxy::Notify(int32_t)
{
    return true;
}

bool GuiProgressProxy::Step(int32_t amount)
{
    // Handled before the cancel flag is read, so a cancel among the waiting events already shows
    // in this call's answer.
    if (answering && guiThread != nullptr && QThread::currentThread() == guiThread)
        QCoreApplication::processEvents();
    // Nothing to scale by before the stages are known.
    if (!configured || !stages.HasWeights() || currentStage >= stages.Count())
        return !cancelled.load();
    double base = 0.0;
    for (int32_t i = 0; i < currentStage; ++i)
        base += stages.Weight(i);
    stepsDone += amount;
    // A stage whose length was never given counts as one without steps.
    const int32_t length = currentStage < stages.LengthCount() ? stages.Length(currentStage) : 0;
    const double weight = stages.Weight(currentStage);
    // With weights 30 and 70, step 100 of 200 in the second stage gives 30 + 0.5 * 70 = 65.
    const double target = length != 0 ? base + static_cast<double>(stepsDone) / length * weight : base + weight;
    AnimateTo(ToNearestInt(target));
    return !cancelled.load();
}

bool GuiProgressProxy::NextStage()
{
    stepsDone = 0;
    if (currentStage < stages.Count() - 1) {
        ++currentStage;
        Step(0);
    } else {
        AnimateTo(100);
    }
    return !cancelled.load();
}

bool GuiProgressProxy::Reset()
{
    // The stages are forgotten too and must be given again before Step can move the bar; answering
    // keeps its setting.
    configured = false;
    flag = 0;
    cancelled.store(false);
    stages.Clear();
    currentStage = 0;
    stepsDone = 0;
    percentShown = 0;
    ShowValue(0, true);
    return true;
}

void GuiProgressProxy::Finish()
{
    if (m_lastValue.load() < 100) {
        while (percentShown < 100) {
            ShowValue(percentShown);
            percentShown += 2;
        }
    }
    ShowValue(100);
}

void GuiProgressProxy::AnimateTo(int32_t target)
{
    // The value is shown before percentShown advances: a target of 65 shows 62 last and leaves
    // percentShown at 64, and a target of 100 stops at 98.
    while (percentShown < 100 && target - percentShown >= 2) {
        ShowValue(percentShown);
        percentShown += 2;
    }
}

void GuiProgressProxy::ShowValue(int32_t value, bool resetFirst)
{
    // Stored before the widget changes, so LastValue may run ahead of a queued update.
    m_lastValue.store(value);
    // The copied QPointer turns null if the bar is destroyed before a queued change runs.
    auto apply = [target = bar, value, resetFirst] {
        if (target.isNull())
            return;
        if (resetFirst)
            target->reset();
        target->setValue(value);
        target->repaint();
    };
    if (guiThread == nullptr)
        return;
    if (QThread::currentThread() == guiThread || app == nullptr)
        apply();
    else
        QMetaObject::invokeMethod(app, apply, Qt::QueuedConnection);
}
