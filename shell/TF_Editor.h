#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

/// The read-only text viewer: a fixed-pitch text with both scroll bars and an Ok button in a
/// strip at the bottom. Only Ok closes it.
class TF_Editor : public QDialog {
    Q_OBJECT
public:
    explicit TF_Editor(QWidget* parent = nullptr);

    /// Shows the text modally.
    void ShowText(const QString& text);

    QPlainTextEdit* M_Text;
    QWidget* P_Bottom;
    QPushButton* B_Ok;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    void CenterOk();
};
