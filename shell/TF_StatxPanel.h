#pragma once

#include <QWidget>

class QLabel;

/// The statistics panel of the main window: overlap, TBP, THO, Gleichlauf with its
/// significance, the pointer-year Gleichlauf and the slot test of the current sample against
/// the current reference. Values at or above their thresholds are shown on yellow.
class TStatxPanel : public QWidget {
    Q_OBJECT
public:
    explicit TStatxPanel(QWidget* parent = nullptr);

    /// Shows "---" in every field but the pointer-year field, which keeps its text.
    void ShowNothing();
    /// Shows "---" in the pointer-year field too (its figures belonged to a closed project).
    void ClearPointerText();
    /// Shows one value with its highlight (at or above its threshold).
    void ShowValue(QLabel* field, const QString& text, bool highlighted);
    void SetSlotCaption(const QString& caption);

    QLabel* L_Overlap;
    QLabel* L_TBP;
    QLabel* L_THO;
    QLabel* L_Gl;
    QLabel* L_GlSig;
    QLabel* L_Slot;
    QLabel* L_SlotCaption;
    QLabel* L_OverlapCaption;

protected:
    void showEvent(QShowEvent* event) override;
};
